/*
 * Turns JSON descriptions of UI into game objects. A document is parsed and checked first, by
 * LoadDoc on demand or by ReadAhead on a worker thread, and kept per engine; BuildNode then
 * creates an object for a node and Configure sets its widget, anchor, tweens, children and
 * components. Because CheckNode has already refused wrong types, build steps read settings such as
 * "text" and "active" without testing them again. A node may include another template, which is
 * built first and then adjusted by the including node's own settings. What ReadAhead parsed is
 * used only after FinishReadingAhead has handed it over.
 */
#include "engine/ui/Template.h"

#include "engine/Engine.h"
#include "engine/SessionStatics.h"
#include "engine/WorkerThreads.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Table.h"
#include "engine/ui/TouchArea.h"
#include "engine/ui/Tween.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <map>
#include <thread>
#include <set>

namespace engine::ui {
namespace {

using nlohmann::json;

// Created on first use, so a registration made while other statics are still being set up finds
// the map ready. It belongs to the process, while the parsed documents belong to one engine.
std::map<std::string, Templates::ComponentFactory>& Factories() {
  static std::map<std::string, Templates::ComponentFactory> f;
  return f;
}

Templates::TextLookup& Lookup() {
  static Templates::TextLookup l;
  return l;
}
// The scene that sets a lookup sets it on its own engine; a bare engine shows keys.
const bool kResetLookup = ResetWithEachEngine([] { Lookup() = nullptr; });

// Parsed templates by name, for one engine.
struct TemplateCache {
  // An entry without a value records a template that was missing or broken, so it is reported once
  // and not read again. Entries that hold a document are not replaced or erased, and a std::map
  // does not move its elements on insertion, so the pointers LoadDoc hands out last through nested
  // loads.
  std::map<std::string, std::optional<json>> docs;
  // Templates read ahead on another thread, handed over by FinishReadingAhead.
  std::thread reader;
  std::map<std::string, std::optional<json>> readAhead;
  std::vector<std::string> readAheadProblems;
  // The worker writes into this object, and destroying a std::thread that is still joinable ends
  // the process, so the wait has to come before the members go.
  ~TemplateCache() {
    if (reader.joinable()) reader.join();
  }
};

// Nested templates deeper than this are a loop.
constexpr int kMaxNesting = 16;

// Keys allowed on a node of whatever type. A setting newly read by Configure must be added here or
// under its type in TypeKeys, or CheckNode refuses the whole document. A "comment" is accepted and
// has no effect on the build.
const std::set<std::string>& CommonKeys() {
  static const std::set<std::string> k = {"name",  "type",   "active", "pos",    "scale",      "rotation",
                                          "size",  "pivot",  "color",  "alpha",  "depth",      "anchor",
                                          "tweens", "components", "children", "template", "comment"};
  return k;
}

// Doubles as the list of known types: CheckNode refuses a type without an entry. A new widget type
// also needs a branch in AddTyped, which returns null for names it does not know.
const std::map<std::string, std::set<std::string>>& TypeKeys() {
  static const std::map<std::string, std::set<std::string>> k = {
      {"widget", {}},
      {"panel", {"clip", "cornerRadius", "borderColor", "borderWidth"}},
      {"label",
       {"text", "key", "fontSize", "font", "align", "maxWidth", "lineSpacing", "autoSize", "shrinkToFit", "effect",
        "effectColor"}},
      {"sprite", {"sprite", "fill", "fillAmount", "invertFill", "flipX"}},
      {"toucharea", {"interactable"}},
      {"button", {"interactable", "pressedScale", "pressedTint"}},
      {"toggle", {"interactable", "value", "group"}},
      {"slider", {"interactable", "value", "vertical", "steps"}},
      {"table", {"columns", "padding", "sorted"}},
      {"scrollview", {"vertical", "clip", "cornerRadius", "borderColor", "borderWidth"}},
      {"root", {"manualHeight", "sortOrder"}},
  };
  return k;
}

// Accepts hex text of 7 or 9 characters, or 3 or 4 plain numbers that are taken as they are.
// "#FF8000" becomes 255/255, 128/255 and 0, so 1.0, about 0.5 and 0, with alpha 1. On failure out
// is left untouched, so a caller's present colour survives.
bool ParseColor(const json& j, Color& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // std::stoi throws on text without digits and accepts signs and half-valid pairs, so each
    // digit is tested first.
    for (size_t i = 1; i < s.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (const json& v : j)
      if (!v.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
  }
  return false;
}

// Writes only the components the list has. Parsing [10, 20] into (1, 2, 5) leaves (10, 20, 5),
// which is how a two-number position keeps its z. Nothing is written unless the length fits and
// every element is a number.
bool ParseVec(const json& j, size_t minN, size_t maxN, Vec3& out) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
  for (const json& v : j)
    if (!v.is_number()) return false;
  for (size_t i = 0; i < j.size(); ++i) out[static_cast<int>(i)] = j[i].get<float>();
  return true;
}

// The checks shared by Check (all problems) and Build (first problem stops).
void CheckNode(const json& node, const std::string& path, std::vector<std::string>& problems, int nesting) {
  if (!node.is_object()) {
    problems.push_back(path + ": a node must be an object");
    return;
  }
  std::string type = "widget";
  if (node.contains("type")) {
    if (!node["type"].is_string() || !TypeKeys().count(node["type"].get<std::string>())) {
      problems.push_back(path + ": unknown type " + node["type"].dump());
      // Without a known type there is no list of keys to judge the rest by, so this node and its
      // children are checked no further.
      return;
    }
    type = node["type"].get<std::string>();
  }
  const auto& own = TypeKeys().at(type);
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!CommonKeys().count(it.key()) && !own.count(it.key()))
      problems.push_back(path + ": \"" + it.key() + "\" is not a setting of a " + type);
  // A missing key passes; only a present key with a bad value is a problem. Callers test contains
  // before indexing, since reading a missing key through a const json is undefined in
  // nlohmann::json.
  auto want = [&](const char* key, bool ok, const char* what) {
    if (node.contains(key) && !ok) problems.push_back(path + ": \"" + key + "\" must be " + what);
  };
  auto num = [&](const char* key) { want(key, node.contains(key) && node[key].is_number(), "a number"); };
  auto boolean = [&](const char* key) { want(key, node.contains(key) && node[key].is_boolean(), "true or false"); };
  auto str = [&](const char* key) { want(key, node.contains(key) && node[key].is_string(), "a text"); };
  Vec3 v;
  Color c;
  Pivot p;
  str("name");
  str("comment");
  boolean("active");
  want("pos", node.contains("pos") && ParseVec(node["pos"], 2, 3, v), "[x, y] or [x, y, z]");
  want("scale", node.contains("scale") && (node["scale"].is_number() || ParseVec(node["scale"], 2, 3, v)),
       "a number or [x, y]");
  num("rotation");
  want("size", node.contains("size") && ParseVec(node["size"], 2, 2, v), "[width, height]");
  want("pivot", node.contains("pivot") && node["pivot"].is_string() && PivotFromName(node["pivot"], p),
       "a pivot name (topLeft, top, ... center ... bottomRight)");
  want("color", node.contains("color") && ParseColor(node["color"], c), "\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
  num("alpha");
  want("depth", node.contains("depth") && node["depth"].is_number_integer(), "a whole number");
  for (const char* k : {"clip", "autoSize", "shrinkToFit", "invertFill", "flipX", "interactable", "vertical", "sorted"})
    boolean(k);
  for (const char* k : {"cornerRadius", "borderWidth", "fontSize", "maxWidth", "lineSpacing", "fillAmount",
                        "pressedScale", "manualHeight", "columns", "steps", "group", "sortOrder"})
    num(k);
  for (const char* k : {"text", "key", "font", "sprite"}) str(k);
  for (const char* k : {"borderColor", "effectColor", "pressedTint"})
    want(k, node.contains(k) && ParseColor(node[k], c), "a colour");
  want("align", node.contains("align") && node["align"].is_string() &&
                    std::set<std::string>{"left", "center", "right"}.count(node["align"].get<std::string>()),
       "left, center or right");
  want("effect", node.contains("effect") && node["effect"].is_string() &&
                     std::set<std::string>{"none", "shadow", "outline"}.count(node["effect"].get<std::string>()),
       "none, shadow or outline");
  want("fill", node.contains("fill") && node["fill"].is_string() &&
                   std::set<std::string>{"none", "horizontal", "vertical", "radial"}.count(node["fill"].get<std::string>()),
       "none, horizontal, vertical or radial");
  want("padding", node.contains("padding") && ParseVec(node["padding"], 2, 2, v), "[x, y]");
  if (node.contains("value")) {
    bool ok = type == "toggle" ? node["value"].is_boolean() : node["value"].is_number();
    if (!ok) problems.push_back(path + ": \"value\" must be " + (type == "toggle" ? "true or false" : "a number"));
  }
  if (node.contains("anchor")) {
    const json& a = node["anchor"];
    if (!a.is_object() || !a.contains("side") || !a["side"].is_string() || !PivotFromName(a["side"], p))
      problems.push_back(path + ": \"anchor\" needs a \"side\" (topLeft, top, ... bottomRight)");
    else if (a.contains("offset") && !ParseVec(a["offset"], 2, 2, v))
      problems.push_back(path + ": the anchor's \"offset\" must be [x, y]");
  }
  if (node.contains("tweens")) {
    if (!node["tweens"].is_array()) {
      problems.push_back(path + ": \"tweens\" must be a list");
    } else {
      for (const json& t : node["tweens"]) {
        TweenProperty tp;
        TweenStyle ts;
        TweenCurve tc;
        if (!t.is_object() || !t.contains("property") || !t["property"].is_string() ||
            !TweenPropertyFromName(t["property"], tp)) {
          problems.push_back(path + ": a tween needs a \"property\" (position, scale, rotation, alpha, color, fill)");
          continue;
        }
        if (t.contains("style") && (!t["style"].is_string() || !TweenStyleFromName(t["style"], ts)))
          problems.push_back(path + ": a tween's \"style\" is once, loop or pingpong");
        if (t.contains("curve") && (!t["curve"].is_string() || !TweenCurveFromName(t["curve"], tc)))
          problems.push_back(path + ": unknown tween curve");
        for (const char* k : {"from", "to"})
          if (t.contains(k) && !t[k].is_number() && !(t[k].is_array() && t[k].size() >= 1 && t[k].size() <= 4))
            problems.push_back(path + ": a tween's \"" + k + "\" must be a number or a list of up to 4");
      }
    }
  }
  if (node.contains("components")) {
    if (!node["components"].is_array()) {
      problems.push_back(path + ": \"components\" must be a list");
    } else {
      // Only the type's presence is checked. Whether it is registered, and whether its settings
      // make sense, is found out in Configure, when the factory is looked up and run.
      for (const json& c2 : node["components"])
        if (!c2.is_object() || !c2.contains("type") || !c2["type"].is_string())
          problems.push_back(path + ": every component needs a \"type\"");
    }
  }
  if (node.contains("template")) {
    if (!node["template"].is_string() || !Resources::IsSafeName(node["template"].get<std::string>()))
      problems.push_back(path + ": \"template\" must be a resource name");
    if (nesting > kMaxNesting) problems.push_back(path + ": templates nest too deep (a template includes itself?)");
  }
  if (node.contains("children")) {
    if (!node["children"].is_array()) {
      problems.push_back(path + ": \"children\" must be a list");
      return;
    }
    int i = 0;
    for (const json& child : node["children"]) {
      // Unnamed children are told apart by their place: the third child of "menu", without a name,
      // is reported as "menu/#2".
      std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                             ? child["name"].get<std::string>()
                             : "#" + std::to_string(i);
      CheckNode(child, path + "/" + name, problems, nesting);
      ++i;
    }
  }
}

// Touches nothing but its arguments: the start-up reads templates with it
// on another thread.
std::optional<json> ParseChecked(const std::string& name, const std::string& text, std::string& problem) {
  json doc = json::parse(text, nullptr, false);
  std::vector<std::string> problems;
  if (doc.is_discarded())
    problems.push_back("not valid JSON");
  else
    CheckNode(doc, doc.is_object() && doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : name,
              problems, 0);
  if (!problems.empty()) {
    problem = problems.front();
    return std::nullopt;
  }
  return doc;
}

// Gives back a pointer into the engine's cache, not a copy. A result is stored under the name as
// it was asked for, so the same file requested in two capitalisations is parsed and kept twice.
const json* LoadDoc(Engine& engine, const std::string& name) {
  auto& cache = engine.Service<TemplateCache>().docs;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second ? &*it->second : nullptr;
  std::optional<std::string> text = engine.resources().TryLoadText(name);
  if (!text) {
    // Names written with another capitalisation ("Prefabs/Screens/") still
    // find their file on a case-sensitive disk.
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& candidate : engine.resources().List("Prefabs")) {
      std::string cl;
      for (char c : candidate) cl += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (cl == lower) {
        text = engine.resources().TryLoadText(candidate);
        break;
      }
    }
  }
  if (!text) {
    Log::Error("The template " + name + " is missing.");
    cache[name] = std::nullopt;
    return nullptr;
  }
  std::string problem;
  cache[name] = ParseChecked(name, *text, problem);
  if (!cache[name]) {
    Log::Error("The template " + name + " is broken: " + problem);
    return nullptr;
  }
  return &*cache[name];
}

Vec3 Vec(const json& j, Vec3 fallback) {
  ParseVec(j, 1, 3, fallback);
  return fallback;
}

// A plain number fills only the first component, so 0.5 becomes (0.5, 0, 0, 0) and [1, 2] becomes
// (1, 2, 0, 0).
Vec4 TweenValue(const json& j) {
  if (j.is_number()) return Vec4(j.get<float>(), 0, 0, 0);
  Vec4 v(0.0f);
  for (size_t i = 0; i < j.size() && i < 4; ++i)
    if (j[i].is_number()) v[static_cast<int>(i)] = j[i].get<float>();
  return v;
}

TextAlign Align(const std::string& s) {
  return s == "center" ? TextAlign::Center : s == "right" ? TextAlign::Right : TextAlign::Left;
}

Widget* AddTyped(GameObject& go, const std::string& type) {
  if (type == "panel") return go.AddComponent<Panel>();
  if (type == "label") return go.AddComponent<Label>();
  if (type == "sprite") return go.AddComponent<Sprite>();
  if (type == "toucharea") return go.AddComponent<TouchArea>();
  if (type == "button") return go.AddComponent<Button>();
  if (type == "toggle") return go.AddComponent<Toggle>();
  if (type == "slider") return go.AddComponent<Slider>();
  if (type == "table") return go.AddComponent<Table>();
  if (type == "scrollview") return go.AddComponent<ScrollView>();
  if (type == "widget") return go.AddComponent<Widget>();
  return nullptr;  // root
}

GameObject* BuildNode(Engine& engine, const json& node, Transform* parent, const std::string& source, int nesting);

// Applies a node's settings to an object, either one just created or one an included template has
// already set up. Where a setting passes its present value as the default, a missing key changes
// nothing: a new object keeps its class defaults and an included one keeps its template's values.
void Configure(Engine& engine, GameObject& go, const json& n, const std::string& source, int nesting) {
  std::string type = n.value("type", std::string("widget"));
  Transform* t = go.transform();
  if (n.contains("pos")) t->SetLocalPosition(Vec(n["pos"], t->localPosition()));
  if (n.contains("scale")) {
    if (n["scale"].is_number())
      t->SetLocalScale({n["scale"].get<float>(), n["scale"].get<float>(), 1.0f});
    else
      t->SetLocalScale(Vec(n["scale"], Vec3(1.0f)));
  }
  if (n.contains("rotation")) t->SetLocalRotation(Euler(0.0f, 0.0f, n["rotation"].get<float>()));
  // An included template's node already has its widget; the including
  // node only overrides its settings.
  Widget* w = go.GetComponent<Widget>();
  if (type == "root") {
    Root* r = go.GetComponent<Root>() ? go.GetComponent<Root>() : go.AddComponent<Root>();
    r->manualHeight = n.value("manualHeight", r->manualHeight);
    r->sortOrder = n.value("sortOrder", r->sortOrder);
  } else if (!w) {
    // The type counts only for an object without a widget, so an including node cannot turn a
    // label into a sprite.
    w = AddTyped(go, type);
    // A plain group has no extent of its own unless it is given one, so it
    // never widens the bounds of the rows and lists it sits in.
    if (type == "widget" && w) w->size = {0.0f, 0.0f};
  }
  if (w) {
    if (n.contains("size")) {
      Vec3 s = Vec(n["size"], Vec3(w->size, 0.0f));
      w->size = {s.x, s.y};
    }
    Pivot p;
    if (n.contains("pivot") && PivotFromName(n["pivot"], p)) w->pivot = p;
    if (n.contains("color")) ParseColor(n["color"], w->color);
    w->alpha = n.value("alpha", w->alpha);
    w->depth = n.value("depth", w->depth);
    // The casts are separate tests, not a chain, because one widget can match several: a
    // ScrollView is a Panel too, so it takes the panel settings here and its direction below. Its
    // constructor turns clip on, and that stays unless the node says otherwise.
    if (auto* panel = dynamic_cast<Panel*>(w)) {
      panel->clip = n.value("clip", panel->clip);
      panel->cornerRadius = n.value("cornerRadius", panel->cornerRadius);
      panel->borderWidth = n.value("borderWidth", panel->borderWidth);
      if (n.contains("borderColor")) ParseColor(n["borderColor"], panel->borderColor);
    }
    if (auto* sv = dynamic_cast<ScrollView*>(w)) sv->vertical = n.value("vertical", sv->vertical);
    if (auto* l = dynamic_cast<Label*>(w)) {
      if (n.contains("text")) l->SetText(n["text"].get<std::string>());
      // Runs after "text", so a node with both shows the key's text. Without a lookup, or when it
      // finds nothing, the key itself is shown.
      if (n.contains("key")) {
        std::string key = n["key"].get<std::string>();
        std::optional<std::string> text = Lookup() ? Lookup()(key) : std::nullopt;
        l->SetText(text ? *text : key);
      }
      l->fontSize = n.value("fontSize", l->fontSize);
      l->fontName = n.value("font", l->fontName);
      if (n.contains("align")) l->alignment = Align(n["align"]);
      l->maxWidth = n.value("maxWidth", l->maxWidth);
      l->lineSpacing = n.value("lineSpacing", l->lineSpacing);
      l->autoSize = n.value("autoSize", l->autoSize);
      l->shrinkToFit = n.value("shrinkToFit", l->shrinkToFit);
      if (n.contains("effect")) {
        std::string e = n["effect"];
        l->effect = e == "shadow" ? TextEffect::Shadow : e == "outline" ? TextEffect::Outline : TextEffect::None;
      }
      if (n.contains("effectColor")) ParseColor(n["effectColor"], l->effectColor);
    }
    if (auto* s = dynamic_cast<Sprite*>(w)) {
      s->spriteName = n.value("sprite", s->spriteName);
      if (n.contains("fill")) {
        std::string f = n["fill"];
        s->fill = f == "horizontal" ? FillType::Horizontal
                  : f == "vertical" ? FillType::Vertical
                  : f == "radial"   ? FillType::Radial
                                    : FillType::None;
      }
      s->fillAmount = n.value("fillAmount", s->fillAmount);
      s->invertFill = n.value("invertFill", s->invertFill);
      s->flipX = n.value("flipX", s->flipX);
    }
    if (auto* a = dynamic_cast<TouchArea*>(w)) a->interactable = n.value("interactable", a->interactable);
    if (auto* b = dynamic_cast<Button*>(w)) {
      b->pressedScale = n.value("pressedScale", b->pressedScale);
      if (n.contains("pressedTint")) ParseColor(n["pressedTint"], b->pressedTint);
    }
    if (auto* tg = dynamic_cast<Toggle*>(w)) {
      tg->group = n.value("group", tg->group);
      if (n.contains("value")) tg->SetValue(n["value"].get<bool>());
    }
    if (auto* sl = dynamic_cast<Slider*>(w)) {
      sl->vertical = n.value("vertical", sl->vertical);
      sl->numberOfSteps = n.value("steps", sl->numberOfSteps);
      if (n.contains("value")) sl->SetValue(n["value"].get<float>());
    }
    if (auto* tb = dynamic_cast<Table*>(w)) {
      tb->columns = n.value("columns", tb->columns);
      tb->sorted = n.value("sorted", tb->sorted);
      if (n.contains("padding")) {
        Vec3 pd = Vec(n["padding"], Vec3(0.0f));
        tb->padding = {pd.x, pd.y};
      }
    }
  }
  if (n.contains("anchor")) {
    // Reuses the anchor an included template brought, so an override that gives only a side keeps
    // the earlier offset.
    Anchor* a = go.GetComponent<Anchor>() ? go.GetComponent<Anchor>() : go.AddComponent<Anchor>();
    PivotFromName(n["anchor"]["side"], a->side);
    if (n["anchor"].contains("offset")) {
      Vec3 o = Vec(n["anchor"]["offset"], Vec3(0.0f));
      a->offset = {o.x, o.y};
    }
  }
  // Tweens and children are added, not replaced, so an including node's come on top of those its
  // template built.
  if (n.contains("tweens"))
    for (const json& tj : n["tweens"]) {
      Tween* tw = go.AddComponent<Tween>();
      TweenPropertyFromName(tj["property"], tw->property);
      if (tj.contains("style")) TweenStyleFromName(tj["style"], tw->style);
      if (tj.contains("curve")) TweenCurveFromName(tj["curve"], tw->curve);
      if (tj.contains("from")) tw->from = TweenValue(tj["from"]);
      if (tj.contains("to")) tw->to = TweenValue(tj["to"]);
      tw->duration = tj.value("duration", tw->duration);
      tw->delay = tj.value("delay", tw->delay);
      tw->realTime = tj.value("realTime", tw->realTime);
      // Started last, once the range, timing and curve are set; "play": false leaves it unstarted
      // here.
      if (tj.value("play", true)) tw->PlayForward();
    }
  // The children are built before this node's components, so a factory finds them already in
  // place. A child that fails to build is left out and its siblings go on.
  if (n.contains("children"))
    for (const json& child : n["children"]) BuildNode(engine, child, t, source, nesting);
  if (n.contains("components"))
    for (const json& cj : n["components"]) {
      std::string ctype = cj["type"];
      auto it = Factories().find(ctype);
      if (it == Factories().end()) {
        Log::Error("The template " + source + " names the unknown component " + ctype + ".");
        continue;
      }
      std::string error;
      if (!it->second(go, cj, error))
        Log::Error("The template " + source + " has a bad " + ctype + " on " + go.name() + ": " + error);
    }
  // Comes last, so an inactive node is still built in full, children and components included,
  // before it is switched off.
  if (n.contains("active")) go.SetActive(n["active"].get<bool>());
}

GameObject* BuildNode(Engine& engine, const json& n, Transform* parent, const std::string& source, int nesting) {
  GameObject* go = nullptr;
  if (n.contains("template")) {
    std::string inner = n["template"];
    // Stops a template that includes itself: each include adds one, levels 0 to 15 may load an
    // inner template, and at 16 the include is refused and comes back null.
    if (nesting >= kMaxNesting) {
      Log::Error("The template " + source + " nests templates too deep at " + inner + ".");
      return nullptr;
    }
    const json* doc = LoadDoc(engine, inner);
    if (!doc) return nullptr;
    // The inner document's node is fully configured in this call, children included, so the
    // overrides below land on a finished object.
    go = BuildNode(engine, *doc, parent, inner, nesting + 1);
    if (!go) return nullptr;
    // The including node's settings override the included template's.
    json overrides = n;
    overrides.erase("template");
    if (overrides.contains("name")) go->SetName(overrides["name"]);
    Configure(engine, *go, overrides, source, nesting);
    return go;
  }
  std::string name = n.value("name", std::string("node"));
  go = engine.scene().CreateObject(name, parent);
  Configure(engine, *go, n, source, nesting);
  return go;
}

}  // namespace

// Starts one worker for the templates of a folder and returns at once. The worker gets its own
// copy of the resources object and writes only the two read-ahead members, so LoadDoc can go on
// using docs meanwhile. Problems are collected as text and logged later by FinishReadingAhead.
void Templates::ReadAhead(Engine& engine, const std::string& folder) {
  TemplateCache& cache = engine.Service<TemplateCache>();
  // A reader not yet joined blocks a second start, even for another folder, because assigning over
  // a joinable std::thread ends the process.
  if (cache.reader.joinable()) return;
  auto read = [&cache, resources = engine.resources(), folder] {
    for (const std::string& name : resources.List(folder)) {
      if (name.size() >= 3 && name.compare(name.size() - 3, 3, ".md") == 0) continue;
      std::optional<std::string> text = resources.TryLoadText(name);
      // An unreadable file gets no entry, so LoadDoc tries it again and reports it when it is
      // asked for.
      if (!text) continue;
      std::string problem;
      cache.readAhead[name] = ParseChecked(name, *text, problem);
      if (!problem.empty()) cache.readAheadProblems.push_back("The template " + name + " is broken: " + problem);
    }
  };
  cache.reader = StartWorker(std::move(read));
}

void Templates::FinishReadingAhead(Engine& engine) {
  TemplateCache& cache = engine.Service<TemplateCache>();
  if (cache.reader.joinable()) cache.reader.join();
  // try_emplace keeps a document LoadDoc has already stored, so pointers into it stay good. A
  // broken template moves over as an empty entry, and its message is logged just below.
  for (auto& [name, doc] : cache.readAhead) cache.docs.try_emplace(name, std::move(doc));
  for (const std::string& p : cache.readAheadProblems) Log::Error(p);
  cache.readAhead.clear();
  cache.readAheadProblems.clear();
}

void Templates::RegisterComponent(const std::string& type, ComponentFactory factory) {
  Factories()[type] = std::move(factory);
}

bool Templates::HasComponent(const std::string& type) { return Factories().count(type) != 0; }

void Templates::SetTextLookup(TextLookup lookup) { Lookup() = std::move(lookup); }

// Looks at the cache only and loads nothing. It is false also for a template that was tried and
// found broken, and for one read ahead but not yet handed over.
bool Templates::IsParsed(Engine& engine, const std::string& name) {
  const auto& docs = engine.Service<TemplateCache>().docs;
  auto it = docs.find(name);
  return it != docs.end() && it->second.has_value();
}

GameObject* Templates::Instantiate(Engine& engine, const std::string& name, Transform* parent) {
  const json* doc = LoadDoc(engine, name);
  if (!doc) return nullptr;
  GameObject* go = BuildNode(engine, *doc, parent, name, 0);
  // A document without a name is called after the last part of its resource name:
  // "Prefabs/screens/Shop" becomes "Shop".
  if (go && !doc->contains("name")) {
    size_t slash = name.rfind('/');
    go->SetName(slash == std::string::npos ? name : name.substr(slash + 1));
  }
  return go;
}

// Builds from a node the caller holds, which is checked on each call and not cached; templates it
// includes still go through LoadDoc. Only the first problem is logged, and nothing is created when
// there is one.
GameObject* Templates::Build(Engine& engine, const json& node, Transform* parent, const std::string& source) {
  std::vector<std::string> problems;
  CheckNode(node, source, problems, 0);
  if (!problems.empty()) {
    Log::Error("The template " + source + " is broken: " + problems.front());
    return nullptr;
  }
  return BuildNode(engine, node, parent, source, 0);
}

// Returns the full list of problems, empty when there are none, and builds nothing. It needs no
// engine, so included templates and component types are not looked up. Problem paths start at the
// document's name, or at "(root)" without one.
std::vector<std::string> Templates::Check(const std::string& jsonText) {
  json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded()) return {"not valid JSON"};
  std::vector<std::string> problems;
  CheckNode(doc, doc.is_object() && doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : "(root)",
            problems, 0);
  return problems;
}

}  // namespace engine::ui
