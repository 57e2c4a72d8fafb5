// Physics layer names (the project's layer table). 32 layers, some unnamed.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int kCount = 32;
  // -1 for a name that is not in the table.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static int GetMask(std::initializer_list<std::string_view> names);
  static void SetLayerName(int layer, std::string name);
  // Back to the engine's built-in names only.
  static void ResetToBuiltIn();
  // Reads {"layers": {"8": "Hit", ...}} (our project settings); false on a bad text.
  static bool LoadTable(const std::string& jsonText);
};

}  // namespace engine
