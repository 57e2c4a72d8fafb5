/*
 * Runs posted jobs in order, normally on one thread, and hands their results back through Poll.
 * Post queues a job or replaces the waiting one of the same key, and RunFirst turns each finished
 * job into an Answer. mutex_ guards the queue, answers and flags but is released while a job or
 * callback runs, so a slow write on the thread doesn't hold up Post.
 */
#include "engine/BackgroundWriter.h"

#include "engine/WorkerThreads.h"

namespace engine {

BackgroundWriter::~BackgroundWriter() {
  // Callbacks run while the thread still works, so their retries are served; stopping_ is then set
  // under the lock so the wait in Run can't miss it.
  Flush();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::StartLocked() {
  // The thread starts with the first job: a session that never writes never has one.
  if (!thread_.joinable() && WorkerThreadsAllowed()) thread_ = std::thread([this] { Run(); });
}

void BackgroundWriter::RunFirst(std::unique_lock<std::mutex>& lock) {
  Item item = std::move(queue_.front());
  queue_.pop_front();
  busy_ = true;
  lock.unlock();
  bool durable = item.job ? item.job() : false;
  lock.lock();
  busy_ = false;
  // Answered at the next Poll, whichever thread ran it.
  answers_.push_back(Answer{std::move(item.done), durable});
}

void BackgroundWriter::RunQueuedHere() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!queue_.empty()) RunFirst(lock);
}

void BackgroundWriter::Post(const std::string& key, Job job, Done done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts posts, not jobs: three posts under one waiting key leave one job with three entries
    // in done, and Poll takes off three.
    ++unanswered_;
    // A running job has already left queue_, so a post under its key queues a new job that runs
    // after it.
    for (Item& waiting : queue_) {
      if (waiting.key != key) continue;
      waiting.job = std::move(job);
      waiting.done.push_back(std::move(done));
      return;
    }
    queue_.push_back(Item{key, std::move(job), {}});
    queue_.back().done.push_back(std::move(done));
    StartLocked();
  }
  if (!WorkerThreadsAllowed()) {
    RunQueuedHere();
    return;
  }
  wake_.notify_one();
}

void BackgroundWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left
    RunFirst(lock);
    idle_.notify_all();
  }
}

void BackgroundWriter::Poll() {
  std::vector<Answer> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapped out so the callbacks run without the lock; one that calls Post would otherwise
    // deadlock.
    ready.swap(answers_);
    for (const Answer& a : ready) unanswered_ -= static_cast<int>(a.done.size());
  }
  for (Answer& a : ready)
    for (Done& d : a.done)
      if (d) d(a.durable);
}

void BackgroundWriter::Flush() {
  // An answer may post again (a retry); that job is waited for as well.
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }
    Poll();
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty() && !busy_ && answers_.empty()) return;
  }
}

int BackgroundWriter::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unanswered_;
}

}  // namespace engine
