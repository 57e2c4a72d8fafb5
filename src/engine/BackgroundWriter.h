// Writes files off the main thread, so a frame never waits for a disk.
// A job is the whole write (it returns true once its content is durable);
// its answer comes back on the main thread, at the next Poll, never sooner.
// Jobs under one key replace each other while they wait: only the newest
// content of a file is worth writing, and every answer waiting on a replaced
// job is given the newest job's result, since that content supersedes it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class BackgroundWriter {
 public:
  using Job = std::function<bool()>;
  using Done = std::function<void(bool durable)>;

  BackgroundWriter() = default;
  ~BackgroundWriter();  // finishes every job and answers it
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  void Post(const std::string& key, Job job, Done done = {});
  // Main thread: answers the jobs that have finished.
  void Poll();
  // Main thread: waits for every posted job, then answers them all.
  void Flush();
  // Jobs posted and not yet answered.
  int pending() const;

 private:
  struct Item {
    std::string key;
    Job job;
    std::vector<Done> done;
  };
  struct Answer {
    std::vector<Done> done;
    bool durable = false;
  };
  void Run();
  void StartLocked();
  // Runs the job at the queue's front, the lock held around it but not through it.
  void RunFirst(std::unique_lock<std::mutex>& lock);
  // Without a thread of its own (see WorkerThreads.h) the jobs run in Post.
  void RunQueuedHere();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Item> queue_;
  std::vector<Answer> answers_;
  bool busy_ = false;
  bool stopping_ = false;
  int unanswered_ = 0;
  std::thread thread_;
};

}  // namespace engine
