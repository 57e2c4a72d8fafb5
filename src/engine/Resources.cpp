/*
 * Turns resource names into file paths below a root folder and reads or lists the files there.
 * Loading and existence checks go through the same name check and path mapping, so a refused name
 * never reaches the file system. Nothing is cached: a call looks at the disk afresh.
 */
#include "engine/Resources.h"

#include "engine/FileUtil.h"
#include "engine/Log.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine {

bool Resources::IsSafeName(const std::string& name) {
  if (name.empty() || name.size() > 512) return false;
  if (name.front() == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    return false;
  // Compared as unsigned, since a plain char may be signed and UTF-8 bytes above 0x7F would then
  // count as control characters.
  for (char ch : name)
    if (static_cast<unsigned char>(ch) < 0x20) return false;
  // Every part must be a plain name: no "..", no ".", no empty part.
  size_t start = 0;
  // The bound includes size() so that a trailing slash is caught: for "Text/" start becomes 5, the
  // part is empty and the name is refused.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string Resources::PathFor(const std::string& name) const {
  if (!IsSafeName(name)) return {};
  fs::path p = fs::path(root_) / name;
  if (!p.has_extension()) p += ".json";
  // A symbolic link inside the folder must not lead out of it either.
  std::error_code ec;
  fs::path canonRoot = fs::weakly_canonical(root_, ec);
  fs::path canon = fs::weakly_canonical(p, ec);
  if (ec) return p.string();
  // With a root of /data, a link to /etc/x gives "../etc/x" and is refused.
  auto rel = canon.lexically_relative(canonRoot);
  if (rel.empty() || rel.native().rfind("..", 0) == 0) return {};
  return p.string();
}

std::optional<std::string> Resources::TryLoadText(const std::string& name) const {
  std::string path = PathFor(name);
  if (path.empty()) {
    Log::Error("Resource name refused: \"" + name + "\"");
    return std::nullopt;
  }
  return ReadWholeFile(path);
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
  // Checked before loading so that a bad name is not also reported as not found.
  if (!IsSafeName(name)) {
    Log::Error("Resource name refused: \"" + name + "\"");
    return std::nullopt;
  }
  auto text = TryLoadText(name);
  if (!text) Log::Error("Resource not found: \"" + name + "\"");
  return text;
}

bool Resources::Exists(const std::string& name) const {
  std::string path = PathFor(name);
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::vector<std::string> Resources::List(const std::string& folder) const {
  std::vector<std::string> out;
  if (!folder.empty() && !IsSafeName(folder)) return out;
  fs::path base = fs::path(root_) / folder;
  std::error_code ec;
  if (!fs::is_directory(base, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    fs::path rel = it->path().lexically_relative(root_);
    std::string name = rel.generic_string();
    if (rel.extension() == ".json") name = rel.replace_extension().generic_string();
    out.push_back(name);
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
