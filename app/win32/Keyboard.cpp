/*
 * Turns the thread's key state into modifier flags.
 */
#include "Keyboard.h"

#include <windows.h>

namespace {

bool Down(int key) {
  return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

ShiftState HeldModifiers() {
  const bool altGr = Down(VK_RMENU) && Down(VK_LCONTROL);
  ShiftState shift;
  // While AltGr is held, only the right Ctrl counts, as the left belongs to AltGr.
  shift.ctrl = altGr ? Down(VK_RCONTROL) : Down(VK_CONTROL);
  shift.shift = Down(VK_SHIFT);
  shift.alt = altGr ? Down(VK_LMENU) : Down(VK_MENU);
  shift.altGr = altGr;
  return shift;
}
