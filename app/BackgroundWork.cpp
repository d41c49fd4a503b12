#include "BackgroundWork.h"

#include <utility>

WorkerThread::~WorkerThread() {
  Wait();
}

void WorkerThread::Start(std::function<void()> work) {
  // The last piece has told the window it has ended: its thread is on its way
  // out.
  Wait();
  thread_ = std::thread(std::move(work));
}

void WorkerThread::Wait() {
  if (thread_.joinable())
    thread_.join();
}
