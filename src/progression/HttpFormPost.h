// One HTTP form post that never blocks a frame: libcurl's multi interface,
// driven by Poll once per frame. It ends by itself: on the answer, on a
// transport error, when the answer grows past its limit, or at its timeout.
// https is checked (certificate and host name); redirects are not followed.
#pragma once

#include <string>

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
  ~HttpFormPost();
  HttpFormPost(const HttpFormPost&) = delete;
  HttpFormPost& operator=(const HttpFormPost&) = delete;

  // Starts the post; false (state Failed, error set) when it cannot start.
  bool Start(const Request& request);
  // Moves the transfer on without waiting; the state after.
  State Poll();
  void Cancel();

  State state() const { return state_; }
  const std::string& body() const { return body_; }  // the answer once Done
  const std::string& error() const { return error_; }

 private:
  static size_t Write(char* data, size_t size, size_t count, void* self);
  void Cleanup();

  void* multi_ = nullptr;
  void* easy_ = nullptr;
  State state_ = State::Idle;
  std::string body_, error_, postFields_;
  size_t maxBytes_ = 0;
  bool tooLong_ = false;
};

}  // namespace dailyword
