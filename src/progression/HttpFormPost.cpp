#include "progression/HttpFormPost.h"

#include <curl/curl.h>

#include <mutex>

namespace dailyword {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpFormPost::HttpFormPost() = default;
HttpFormPost::~HttpFormPost() { Cleanup(); }

void HttpFormPost::Cleanup() {
  if (multi_ && easy_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
  easy_ = multi_ = nullptr;
}

void HttpFormPost::Cancel() {
  Cleanup();
  if (state_ == State::Running) {
    state_ = State::Failed;
    error_ = "cancelled";
  }
}

size_t HttpFormPost::Write(char* data, size_t size, size_t count, void* self) {
  auto* post = static_cast<HttpFormPost*>(self);
  size_t n = size * count;
  if (post->body_.size() + n > post->maxBytes_) {
    post->tooLong_ = true;
    return 0;  // stops the transfer
  }
  post->body_.append(data, n);
  return n;
}

bool HttpFormPost::Start(const Request& r) {
  Cleanup();
  GlobalInit();
  body_.clear();
  error_.clear();
  tooLong_ = false;
  maxBytes_ = r.maxBytes;
  state_ = State::Failed;
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  easy_ = easy;
  multi_ = multi;
  if (!easy || !multi) {
    error_ = "the HTTP client could not start";
    Cleanup();
    return false;
  }
  char* value = curl_easy_escape(easy, r.value.c_str(), static_cast<int>(r.value.size()));
  postFields_ = r.field + "=" + (value ? value : "");
  curl_free(value);
  curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, r.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, r.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postFields_.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(postFields_.size()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpFormPost::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    error_ = "the HTTP client could not start";
    Cleanup();
    return false;
  }
  state_ = State::Running;
  return true;
}

HttpFormPost::State HttpFormPost::Poll() {
  if (state_ != State::Running) return state_;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  if (curl_multi_perform(multi, &running) != CURLM_OK) {
    state_ = State::Failed;
    error_ = "the HTTP client failed";
    Cleanup();
    return state_;
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURLcode result = msg->data.result;
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status);
    if (tooLong_ || result == CURLE_FILESIZE_EXCEEDED) {
      state_ = State::Failed;
      error_ = "the answer is longer than " + std::to_string(maxBytes_) + " bytes";
    } else if (result != CURLE_OK) {
      state_ = State::Failed;
      error_ = curl_easy_strerror(result);
    } else if (status != 200) {
      state_ = State::Failed;
      error_ = "the server answered " + std::to_string(status);
    } else {
      state_ = State::Done;
    }
    Cleanup();
    return state_;
  }
  return state_;
}

}  // namespace dailyword
