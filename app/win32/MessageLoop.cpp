/*
 * Drains the queue, then calls Idle and sleeps until another message comes.
 */
#include "MessageLoop.h"

bool PumpWaitingMessages(MessageTarget &target) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PeekMessageW has removed WM_QUIT, so it is posted again for the outer loop to find.
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    if (!target.PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

int RunMessageLoop(MessageTarget &target) {
  while (PumpWaitingMessages(target) && target.Open()) {
    target.Idle();
    WaitMessage();
  }
  return 0;
}
