// The achievement file's cipher: AES with a 256-bit key in ECB mode with
// PKCS7 padding over the UTF-8 text, stored as Base64. The key is a setting
// of the build ("Settings/AchievementFormat"), never written to the log.
//
// What it does: a player opening the file sees no readable progress to edit.
// What it does not: the key ships inside every copy of the game, so anyone
// who takes it out can read and forge the file; ECB also shows repeated
// blocks. It is a lock against casual edits, not a secret, and the file
// holds nothing a player must not see.
#pragma once

#include <optional>
#include <string>

namespace engine {
class Resources;
}

namespace achieve_cipher {

constexpr size_t kKeySize = 32;

// Base64 of the cipher text; nothing when the key is not 32 bytes.
std::optional<std::string> Encipher(const std::string& plain, const std::string& key);
// The plain text; nothing when the key is wrong, the text is not Base64 or
// the padding does not check out.
std::optional<std::string> Decipher(const std::string& base64, const std::string& key);
// The shipped key; nothing (logged without the key) when missing or malformed.
std::optional<std::string> LoadKey(const engine::Resources& resources);
// What is wrong with the setting's text (--check-data); never the key itself.
std::optional<std::string> CheckKey(const std::string& settingsText);

}  // namespace achieve_cipher
