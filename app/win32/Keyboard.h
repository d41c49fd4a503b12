// The modifier keys held with the key being handled, as the window model
// takes them.
#pragma once

#include "Form105View.h"

// From the thread's key state at the message being handled. Windows types
// AltGr as left Ctrl with right Alt; that pair is reported as AltGr alone.
ShiftState HeldModifiers();
