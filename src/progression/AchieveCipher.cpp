/*
 * Turns text into AES-256 bytes written as Base64, and back. Both directions go through Run;
 * Base64 is added after it on the way out and taken off before it on the way in. Failure is an
 * empty optional, except in CheckKey, where a value is the complaint and an empty result means the
 * key will do. LoadKey leans on that check before it hands the key out.
 */
#include "progression/AchieveCipher.h"

#include "engine/Log.h"
#include "engine/Resources.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace achieve_cipher {
namespace {

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::string> Run(bool encrypt, const std::string& in, const std::string& key) {
  // OpenSSL reads 32 bytes from the key pointer without being told a length, so a shorter key must
  // not get past here.
  if (key.size() != kKeySize) return std::nullopt;
  Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1) return std::nullopt;
  // Padding adds 1 to 16 bytes when enciphering, so 32 spare bytes are enough: 20 bytes in give n
  // = 16 and tail = 16.
  std::vector<unsigned char> out(in.size() + 32);
  int n = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1)
    return std::nullopt;
  // When deciphering, a length that is no multiple of 16 or bad padding fails here.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n + tail));
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::optional<std::string> Encipher(const std::string& plain, const std::string& key) {
  auto bytes = Run(true, plain, key);
  if (!bytes) return std::nullopt;
  // EVP_EncodeBlock also writes a closing zero: 16 bytes become 24 characters, so 25 are reserved
  // and the resize drops the last.
  std::string out(4 * ((bytes->size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(bytes->data()),
                          static_cast<int>(bytes->size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<std::string> Decipher(const std::string& base64In, const std::string& key) {
  std::string text;
  for (char c : base64In)
    if (c != '\n' && c != '\r' && c != ' ') text += c;
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  size_t pad = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '=') {
      // Padding may stand only in the last two places, and only more padding may follow it: "AB=C"
      // fails in the next branch.
      if (i + 2 < text.size()) return std::nullopt;
      ++pad;
    } else if (pad || !IsBase64Char(c)) {
      return std::nullopt;
    }
  }
  std::vector<unsigned char> bytes(text.size() / 4 * 3);
  int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  // 24 characters ending in "==" give n = 18, and taking off pad = 2 leaves 16 cipher bytes. The
  // check keeps the unsigned subtraction from wrapping.
  if (n < 0 || static_cast<size_t>(n) < pad) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes.
  std::string cipher(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(n) - pad);
  return Run(false, cipher, key);
}

std::optional<std::string> CheckKey(const std::string& settingsText) {
  auto doc = nlohmann::json::parse(settingsText, nullptr, false);
  auto it = doc.is_object() ? doc.find("achievementKey") : doc.end();
  if (!doc.is_object() || it == doc.end() || !it->is_string()) return "needs an \"achievementKey\" text";
  const std::string key = it->get<std::string>();
  bool alnum = std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  if (key.size() != kKeySize || !alnum) return "\"achievementKey\" must be 32 letters and digits";
  return std::nullopt;
}

std::optional<std::string> LoadKey(const engine::Resources& resources) {
  auto text = resources.TryLoadText("Settings/AchievementFormat");
  if (!text) {
    engine::Log::Error("Settings/AchievementFormat is missing; achievements are kept in memory only.");
    return std::nullopt;
  }
  if (auto problem = CheckKey(*text)) {
    engine::Log::Error("Settings/AchievementFormat " + *problem + "; achievements are kept in memory only.");
    return std::nullopt;
  }
  // CheckKey has shown that the text parses and the entry is a string, so the throwing forms will
  // do here.
  return nlohmann::json::parse(*text)["achievementKey"].get<std::string>();
}

}  // namespace achieve_cipher
