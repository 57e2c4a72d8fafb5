/*
 * Keeps one process-wide table of 32 layer names and turns names into layer numbers and bit masks.
 * The table starts with the built-in names, which a reset brings back, and a project's JSON text
 * then overwrites single slots. Lookups read the table directly, so a renamed layer takes effect
 * at the next call.
 */
#include "engine/physics/Layers.h"

#include "engine/Log.h"
#include "engine/SessionStatics.h"

#include <nlohmann/json.hpp>

#include <array>

namespace engine {
namespace {

std::array<std::string, LayerMask::kCount>& Table() {
  static std::array<std::string, LayerMask::kCount> table = [] {
    std::array<std::string, LayerMask::kCount> t{};
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    return t;
  }();
  return table;
}

// Each engine loads its own resources' names; one without them has the
// built-in ones, never the last engine's.
const bool kResetNames = ResetWithEachEngine(&LayerMask::ResetToBuiltIn);

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  const auto& t = Table();
  for (int i = 0; i < kCount; ++i)
    if (t[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return Table()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names) {
    int l = NameToLayer(n);
    // Unknown names add no bit. With the built-in table, "Water" and "UI" give 16 | 32 = 48.
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) return;
  Table()[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMask::ResetToBuiltIn() {
  auto& t = Table();
  // Clearing every slot first keeps project names from surviving in slots the built-in set leaves
  // unnamed.
  for (auto& s : t) s.clear();
  t[0] = "Default";
  t[1] = "TransparentFX";
  t[2] = "Ignore Raycast";
  t[4] = "Water";
  t[5] = "UI";
}

bool LayerMask::LoadTable(const std::string& jsonText) {
  // With exceptions switched off, a syntax error yields a discarded value, which the next check
  // turns into false.
  auto doc = nlohmann::json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object()) {
    Log::Error("Layer table is not valid JSON with a \"layers\" object.");
    return false;
  }
  for (auto& [key, value] : doc["layers"].items()) {
    char* end = nullptr;
    long idx = std::strtol(key.c_str(), &end, 10);
    if (!end || *end != '\0' || idx < 0 || idx >= kCount || !value.is_string()) {
      Log::Error("Layer table entry '" + key + "' is not a layer number with a name.");
      return false;
    }
    // Entries take effect as they are read, and slots the text does not mention keep their names.
    SetLayerName(static_cast<int>(idx), value.get<std::string>());
  }
  return true;
}

}  // namespace engine
