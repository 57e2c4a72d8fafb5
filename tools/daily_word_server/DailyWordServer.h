// A small daily-quests server on this machine's loopback address, speaking
// the game's protocol: a form post with "key", answered with the day's word.
// The tests start it to try the game's download against real sockets, and
// scripts/daily-word-server runs it for a person. It answers a bounded
// number of requests, or until stopped, and then ends by itself.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace dailyword {

class DailyWordServer {
 public:
  enum class Mode {
    Genuine,      // the day's word, hashed with the request key and the secret
    ChangedField, // a genuine answer with one field changed afterwards
    WrongKey,     // hashed with another request key
    Short,        // fewer than 10 fields
    BadWord,      // hashed right, but the word is not letters A to Z
    BadLifetime,  // hashed right, but lives for 30 days
    Slow,         // genuine, after slowSeconds
    Huge,         // a megabyte of answer
  };

  struct Options {
    int port = 0;  // 0: any free port (see port())
    std::string path = "/dailyquests";
    std::string secret;
    std::string word;           // empty: the word of the day from a short list
    long lifetimeSeconds = 0;   // 0: until the next midnight (UTC)
    int maxRequests = 1000;
    double slowSeconds = 3.0;
  };

  explicit DailyWordServer(Options options);
  ~DailyWordServer();
  // Binds 127.0.0.1 and starts answering; false when the port cannot be had.
  bool Start();
  void Stop();
  // Answers until maxRequests were served or Stop; for the command line.
  void Wait();

  int port() const { return port_; }
  int requests() const { return requests_.load(); }
  std::atomic<Mode> mode{Mode::Genuine};
  // The key of the last request, as the server read it.
  std::string lastKey() const;

  // The answer to a request key in a mode (the tests compare with it).
  std::string AnswerFor(const std::string& key, Mode mode) const;

 private:
  void Loop();
  void Serve(int client);

  Options options_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
  mutable std::mutex keyMutex_;
  std::string lastKey_;
};

}  // namespace dailyword
