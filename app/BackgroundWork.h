// Where the window's long work runs: off the window's thread, so that the
// window keeps painting and answering while a picture is recognised.
#pragma once

#include <functional>
#include <thread>

class BackgroundWork {
public:
  virtual ~BackgroundWork() = default;
  // Starts the work and returns at once. The window starts one piece at a
  // time: the next only after the last has told the window it has ended.
  virtual void Start(std::function<void()> work) = 0;
  // Returns once the work started last has ended.
  virtual void Wait() = 0;
};

// Each piece of work on a thread of its own, joined before the next starts
// and when this ends.
class WorkerThread final : public BackgroundWork {
public:
  WorkerThread() = default;
  ~WorkerThread() override;
  WorkerThread(const WorkerThread &) = delete;
  WorkerThread &operator=(const WorkerThread &) = delete;

  void Start(std::function<void()> work) override;
  void Wait() override;

private:
  std::thread thread_;
};
