// Small file helpers shared by the stores: whole-file reads and writes that
// replace a file atomically (temporary file, fsync, rename, fsync folder).
#pragma once

#include <optional>
#include <string>

namespace engine {

std::optional<std::string> ReadWholeFile(const std::string& path);
// True only when the new content is durable under path.
bool WriteFileAtomic(const std::string& path, const std::string& content);
bool EnsureDirectory(const std::string& path);

}  // namespace engine
