// The display system the window runs on.
#pragma once

// Chooses the display platform before the application starts: on a Wayland
// desktop the window runs through X11 (XWayland), since Wayland lets no
// program place its own window. The user's own choice of platform
// (QT_QPA_PLATFORM) is left alone.
void ChooseDisplayPlatform();
