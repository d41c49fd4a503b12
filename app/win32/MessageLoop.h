// The program's message loop. A window's keyboard shortcut is tried before the
// focused control sees the key, and the window hears when the queue falls
// idle.
#pragma once

#include <windows.h>

class MessageTarget {
public:
  virtual ~MessageTarget() = default;
  // A message before it is translated and dispatched; true when it was
  // handled and must go no further.
  virtual bool PreTranslate(const MSG &message) = 0;
  // The queue has fallen idle.
  virtual void Idle() = 0;
  // False once the window has been destroyed.
  virtual bool Open() const = 0;
};

// Handles every message that is waiting, once, and returns. False when the
// program was asked to quit (WM_QUIT), which is left for the main loop.
bool PumpWaitingMessages(MessageTarget &target);

// Runs until the target's window is destroyed or the program is asked to quit.
int RunMessageLoop(MessageTarget &target);
