// PNG writing for screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace front {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaTopFirst);

}  // namespace front
