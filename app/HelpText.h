/*
 * Declares the function that supplies the built-in help text as strings.
 */
#pragma once

#include <QStringList>

QStringList BuiltInHelpText();
