/*
 * Answers the daily-word request over plain HTTP, one client at a time, on a single background
 * thread. Start binds the socket and launches Loop, which accepts a connection and hands it to
 * Serve; Serve reads the request, remembers its key and sends what AnswerFor builds for the
 * current mode. The mode, the stop flag and the request count are atomics and the last key has a
 * mutex, because the owner uses them while the thread runs. The waits are cut into short slices
 * that look at the stop flag, which is how Stop can end the thread from outside.
 */
#include "DailyWordServer.h"

#include "progression/DailyWordAnswer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <vector>

namespace dailyword {
namespace {

// Tested before each read, so a request can pass it by one buffer: 8191 bytes held plus 2048 read
// makes 10239 at most.
constexpr size_t kMaxRequestBytes = 8192;
// A budget for the whole request, not for each read, so a client that trickles bytes cannot hold
// the thread for longer.
constexpr int kReadTimeoutMs = 2000;

const std::array<const char*, 7> kWords{"RUNNER", "TRAIN", "FOREST", "BARRIER", "JETPACK", "SNOW", "TIMBER"};

int64_t SecondsSinceEpoch() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A send may take only part of the data, so it repeats from where the last one ended. MSG_NOSIGNAL
// turns a client that hung up into an error return instead of a SIGPIPE that would end the
// process.
void SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

std::string Response(int status, const std::string& body) {
  const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// The value of `name` in an application/x-www-form-urlencoded body.
std::string FormValue(const std::string& body, const std::string& name) {
  size_t pos = 0;
  while (pos <= body.size()) {
    size_t end = body.find('&', pos);
    std::string pair = body.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // Matches only at the start of a pair, so "monkey=1" is not taken for "key". From
    // "a=1&key=x%2By" the result is "x+y".
    if (pair.rfind(name + "=", 0) == 0) {
      std::string raw = pair.substr(name.size() + 1), out;
      for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '+') {
          out += ' ';
        } else if (raw[i] == '%' && i + 2 < raw.size()) {
          out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else {
          out += raw[i];
        }
      }
      return out;
    }
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  // A missing field and an empty one give the same result.
  return "";
}

}  // namespace

DailyWordServer::DailyWordServer(Options options) : options_(std::move(options)) {}

// A std::thread destroyed while still joinable ends the program, so the thread is joined here at
// the latest.
DailyWordServer::~DailyWordServer() { Stop(); }

bool DailyWordServer::Start() {
  listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listen_ < 0) return false;
  int yes = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never beyond this machine
  addr.sin_port = htons(static_cast<uint16_t>(options_.port));
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0) {
    ::close(listen_);
    listen_ = -1;
    return false;
  }
  // With port 0 the system picks the port, so the real one is read back. This comes before the
  // thread starts, so port() is settled once Start returns.
  socklen_t len = sizeof addr;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Loop(); });
  return true;
}

// The order matters: the flag ends Loop, the join waits for it, and only then is the socket
// closed, so the thread never polls a closed descriptor. A second call does nothing more. The flag
// is never cleared, so serving again takes a new object.
void DailyWordServer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listen_ >= 0) ::close(listen_);
  listen_ = -1;
}

void DailyWordServer::Wait() {
  if (thread_.joinable()) thread_.join();
}

std::string DailyWordServer::lastKey() const {
  std::lock_guard<std::mutex> lock(keyMutex_);
  return lastKey_;
}

void DailyWordServer::Loop() {
  while (!stop_ && requests_ < options_.maxRequests) {
    pollfd p{listen_, POLLIN, 0};
    // Wakes every 100 ms without a client to look at the stop flag, which bounds how long Stop
    // waits on an idle server.
    if (::poll(&p, 1, 100) <= 0) continue;
    int client = ::accept(listen_, nullptr, nullptr);
    if (client < 0) continue;
    Serve(client);
    ::close(client);
  }
}

void DailyWordServer::Serve(int client) {
  // The head, then as much body as it announces; all bounded in size and time.
  std::string request;
  size_t headEnd = std::string::npos, want = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTimeoutMs);
  while (request.size() < kMaxRequestBytes && std::chrono::steady_clock::now() < deadline && !stop_) {
    // The 4 is the blank line's "\r\n\r\n". A head ending at 100 with 20 bytes announced is
    // complete at 124.
    if (headEnd != std::string::npos && request.size() >= headEnd + 4 + want) break;
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buf[2048];
    ssize_t n = ::recv(client, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
    if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
      size_t cl = request.find("Content-Length:");
      if (cl == std::string::npos) cl = request.find("content-length:");
      // 15 is the length of "Content-Length:", and strtoul skips the space after it. A match
      // beyond the head is body text and is ignored.
      if (cl != std::string::npos && cl < headEnd) want = std::strtoul(request.c_str() + cl + 15, nullptr, 10);
      want = std::min(want, kMaxRequestBytes);
    }
  }
  // Counted before any reply and for refused requests too, so a client that holds its answer is
  // already in requests().
  ++requests_;
  if (headEnd == std::string::npos) {
    SendAll(client, Response(400, "bad request"));
    return;
  }
  std::string line = request.substr(0, request.find("\r\n"));
  // The space after the path makes the match exact: a longer path with the same beginning gets a
  // 404.
  if (line.rfind("POST " + options_.path + " ", 0) != 0) {
    SendAll(client, Response(404, "not here"));
    return;
  }
  std::string key = FormValue(request.substr(headEnd + 4), "key");
  {
    // The lock ends before the slow wait below, so lastKey() is not held up by it.
    std::lock_guard<std::mutex> lock(keyMutex_);
    lastKey_ = key;
  }
  // Read once, so a change of mode during the wait cannot mix two modes in one answer.
  Mode m = mode.load();
  if (m == Mode::Slow) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.slowSeconds);
    while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  SendAll(client, Response(200, AnswerFor(key, m)));
}

std::string DailyWordServer::AnswerFor(const std::string& key, Mode m) const {
  int64_t now = SecondsSinceEpoch();
  int64_t day = now / 86400;
  // Day 20000 leaves 1 when divided by 7, which gives TRAIN. The word changes at midnight UTC.
  std::string word = options_.word.empty() ? kWords[static_cast<size_t>(day % kWords.size())] : options_.word;
  // At 23:00 UTC this gives 3600; at midnight exactly, a full 86400.
  long lifetime = options_.lifetimeSeconds > 0 ? options_.lifetimeSeconds : static_cast<long>((day + 1) * 86400 - now);
  // Fields the game does not read: the day, an id, the server's own bookkeeping.
  std::vector<std::string> f{std::to_string(day), word, "1", "", "0", "0", "0", "0", "0", std::to_string(lifetime)};
  switch (m) {
    case Mode::Genuine:
    case Mode::Slow: return MakeAnswer(f, key, options_.secret);
    case Mode::ChangedField: {
      // The hash is taken before the lifetime is changed, so it no longer fits the fields that are
      // sent.
      f[3] = AnswerHash(f, key, options_.secret);
      f[9] = std::to_string(lifetime + 3600);
      std::string out;
      for (size_t i = 0; i < f.size(); ++i) out += (i ? ";" : "") + f[i];
      return out;
    }
    case Mode::WrongKey: return MakeAnswer(f, key + "X", options_.secret);
    case Mode::Short: return "1;" + word + ";2";
    // Changed before hashing, so the hash fits and only a check of the word itself can refuse the
    // answer. BadLifetime works the same way.
    case Mode::BadWord: f[1] = "runner!"; return MakeAnswer(f, key, options_.secret);
    case Mode::BadLifetime: f[9] = std::to_string(30L * 86400); return MakeAnswer(f, key, options_.secret);
    case Mode::Huge: return MakeAnswer(f, key, options_.secret) + std::string(1 << 20, 'x');
  }
  return "";
}

}  // namespace dailyword
