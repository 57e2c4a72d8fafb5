// Screens and popups are built from JSON templates loaded by name
// ("Prefabs/screens/IngameUI" is Resources/Prefabs/screens/IngameUI.json).
// A template is one node: a name, a type (widget, panel, label, sprite,
// button, toucharea, toggle, slider, table, scrollview), common settings
// (pos, scale, rotation, size, pivot, color, alpha, depth, active, anchor,
// tweens), the type's own settings, game components by registered name,
// children, or "template" to build another template in its place.
// Resources/Prefabs/README.md describes every key.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace engine::ui {

class Templates {
 public:
  // Adds a game component named in a template's "components" list; fields
  // are the entry's other members. False (with a reason) rejects the entry.
  using ComponentFactory = std::function<bool(GameObject& go, const nlohmann::json& fields, std::string& error)>;
  static void RegisterComponent(const std::string& type, ComponentFactory factory);
  static bool HasComponent(const std::string& type);

  // Turns a label's "key" into its text in the current language; without a
  // lookup (or for an unknown key) the label shows the key itself.
  using TextLookup = std::function<std::optional<std::string>(const std::string& key)>;
  static void SetTextLookup(TextLookup lookup);

  // Builds the named template under parent. Null, with the log line
  // "The template <name> is missing." or "... is broken: <why>", when it
  // cannot be built. Parsed templates are kept for the engine's life.
  static GameObject* Instantiate(Engine& engine, const std::string& name, Transform* parent);
  // Whether the named template is parsed and sound already (read ahead or
  // built before): a caller need not ask the disk whether it exists.
  static bool IsParsed(Engine& engine, const std::string& name);
  // Builds from a node already parsed; source names it in messages.
  static GameObject* Build(Engine& engine, const nlohmann::json& node, Transform* parent, const std::string& source);

  // Reads and checks every template under folder on another thread while
  // the caller builds the scene; FinishReadingAhead hands them over (and
  // logs the broken ones), so the first screens shown read no file.
  static void ReadAhead(Engine& engine, const std::string& folder);
  static void FinishReadingAhead(Engine& engine);

  // Every problem in a template's text, one line each (for --check-data).
  static std::vector<std::string> Check(const std::string& jsonText);
};

}  // namespace engine::ui
