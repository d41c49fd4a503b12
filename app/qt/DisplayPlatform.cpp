/*
 * Selects xcb only when both display variables are set, leaving Wayland without X11 alone.
 */
#include "DisplayPlatform.h"

#include <QByteArray>
#include <QtGlobal>

void ChooseDisplayPlatform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}
