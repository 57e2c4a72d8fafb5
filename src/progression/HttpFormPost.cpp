/*
 * Runs a form post on a worker thread and hands its outcome to the thread that polls. Start resets
 * the shared state and launches Transfer, during which libcurl calls Write and Progress. The
 * worker fills answer_ and sets finished_ last; Poll touches answer_ only after seeing that flag,
 * then moves the result into body_ and error_. state_ belongs to the calling side alone, and
 * cancel_ is the one signal that goes the other way.
 */
#include "progression/HttpFormPost.h"

#include "engine/WorkerThreads.h"

#include <curl/curl.h>

#include <mutex>

namespace dailyword {

void HttpFormPost::InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpFormPost::HttpFormPost() = default;
HttpFormPost::~HttpFormPost() {
  // The flag goes first so that Join waits for a transfer that is stopping; the thread uses this
  // object and must end before it does.
  cancel_ = true;
  Join();
}

void HttpFormPost::Join() {
  if (thread_.joinable()) thread_.join();
}

void HttpFormPost::Cancel() {
  if (state_ != State::Running) return;
  // The transfer sees the flag at its next progress call (libcurl makes one
  // at least every second) and stops; its outcome is no longer wanted.
  cancel_ = true;
  state_ = State::Failed;
  error_ = "cancelled";
}

size_t HttpFormPost::Write(char* data, size_t size, size_t count, void* self) {
  Answer& answer = static_cast<HttpFormPost*>(self)->answer_;
  size_t n = size * count;
  // With maxBytes 4096 and 4000 bytes held, a piece of 96 still fits and one of 97 is refused
  // whole.
  if (answer.body.size() + n > answer.maxBytes) {
    answer.tooLong = true;
    return 0;  // stops the transfer
  }
  answer.body.append(data, n);
  return n;
}

int HttpFormPost::Progress(void* self, long long, long long, long long, long long) {
  return static_cast<HttpFormPost*>(self)->cancel_ ? 1 : 0;
}

bool HttpFormPost::Start(const Request& r) {
  if (state_ == State::Running) Cancel();
  // Needed even when nothing is Running: a cancelled thread may still be using answer_ and
  // cancel_, so they are reset only after it has ended.
  Join();
  InitLibrary();
  body_.clear();
  error_.clear();
  answer_ = Answer{};
  answer_.maxBytes = r.maxBytes;
  cancel_ = false;
  finished_ = false;
  state_ = State::Running;
  // The outcome is taken by the next Poll either way, as callers expect.
  thread_ = engine::StartWorker([this, r] { Transfer(r); });
  return true;
}

void HttpFormPost::Transfer(Request r) {
  Answer& a = answer_;
  CURL* easy = curl_easy_init();
  if (!easy) {
    a.error = "the HTTP client could not start";
  } else {
    char* value = curl_easy_escape(easy, r.value.c_str(), static_cast<int>(r.value.size()));
    // libcurl does not copy POSTFIELDS, so this string must live until the transfer returns. Only
    // the value is escaped ("a&b" becomes "a%26b"); the field name goes out as given.
    const std::string fields = r.field + "=" + (value ? value : "");
    curl_free(value);
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, r.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, r.timeoutMs);
    // This stops an answer whose announced length is too big; Write catches one that announces
    // none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, fields.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(fields.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpFormPost::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpFormPost::Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    CURLcode result = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // Tested first because a refusal by Write also makes result an error, whose text would hide
    // the real cause.
    if (a.tooLong || result == CURLE_FILESIZE_EXCEEDED) {
      a.error = "the answer is longer than " + std::to_string(a.maxBytes) + " bytes";
    } else if (result != CURLE_OK) {
      a.error = curl_easy_strerror(result);
    } else if (status != 200) {
      a.error = "the server answered " + std::to_string(status);
    } else {
      a.outcome = State::Done;
    }
    curl_easy_cleanup(easy);
  }
  finished_.store(true, std::memory_order_release);
}

HttpFormPost::State HttpFormPost::Poll() {
  if (state_ != State::Running) return state_;
  if (!finished_.load(std::memory_order_acquire)) return state_;
  Join();
  state_ = answer_.outcome;
  body_ = std::move(answer_.body);
  error_ = std::move(answer_.error);
  return state_;
}

}  // namespace dailyword
