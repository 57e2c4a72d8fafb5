// One HTTP form post that never blocks a frame: the transfer runs on a
// thread of its own (libcurl's blocking call there), and Poll, once per
// frame, only looks whether it has ended. It ends by itself: on the answer,
// on a transport error, when the answer grows past its limit, or at its
// timeout. https is checked (certificate and host name); redirects are not
// followed. Where helper threads are not allowed (see WorkerThreads.h) the
// transfer runs inside Start instead.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace dailyword {

class HttpFormPost {
 public:
  enum class State { Idle, Running, Done, Failed };
  struct Request {
    std::string url;
    std::string field;
    std::string value;
    long timeoutMs = 10000;
    size_t maxBytes = 4096;
  };

  HttpFormPost();
  ~HttpFormPost();  // cancels a transfer still running and waits for its thread
  HttpFormPost(const HttpFormPost&) = delete;
  HttpFormPost& operator=(const HttpFormPost&) = delete;

  // Sets up the HTTP library (its TLS included) once per process; a post
  // does it itself when needed, but start-up calls it on another thread so
  // that the first post of a session does not pay for it in a frame.
  static void InitLibrary();

  // Starts the post (true); its outcome, a failure to start included, comes
  // with a later Poll. A post still running is cancelled first, and its
  // thread waited for.
  bool Start(const Request& request);
  // The state now; never waits.
  State Poll();
  void Cancel();

  State state() const { return state_; }
  const std::string& body() const { return body_; }  // the answer once Done
  const std::string& error() const { return error_; }

 private:
  static size_t Write(char* data, size_t size, size_t count, void* self);
  static int Progress(void* self, long long, long long, long long, long long);
  // The transfer itself, on the post's thread; sets the outcome.
  void Transfer(Request request);
  void Join();

  // The thread's own until finished_ is set; then the caller's to read.
  struct Answer {
    std::string body, error;
    State outcome = State::Failed;
    size_t maxBytes = 0;
    bool tooLong = false;
  };

  std::thread thread_;
  std::atomic<bool> finished_{false};
  std::atomic<bool> cancel_{false};
  Answer answer_;
  State state_ = State::Idle;
  std::string body_, error_;
};

}  // namespace dailyword
