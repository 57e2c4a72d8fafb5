/*
 * Turns JSON templates into trees of widgets and reads the settings back from the components that
 * were made. Templates come either from resource files by name or from text written in the test,
 * and mistakes are looked for in the log or in the list that the checker returns. The text lookup,
 * component builders and screen stagers are registered outside the engine instance, so they are
 * not tied to one fixture's engine. The last test goes one level up and stages whole screens by
 * name.
 */
#include "UiTestSupport.h"

#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Staging.h"
#include "engine/ui/Table.h"
#include "engine/ui/Template.h"
#include "engine/ui/TouchArea.h"
#include "engine/ui/Tween.h"

#include <nlohmann/json.hpp>

using namespace engine::ui;
using engine::Vec2;

namespace {

// The parser throws on malformed JSON, so the text must at least parse; broken text is tested
// through Templates::Check. The result is null when the template is turned down.
engine::GameObject* BuildText(engine::Engine& e, const std::string& text, engine::Transform* parent) {
  return Templates::Build(e, nlohmann::json::parse(text), parent, "test");
}

}  // namespace

TEST_F(UiFixture, SampleTemplatesBuildAndLayOut) {
  engine::GameObject* popup = Templates::Instantiate(engine, "Prefabs/popups/SamplePopup", root->transform());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->name(), "SamplePopup");
  auto* table = popup->transform()->FindDeep("Rows")->gameObject()->GetComponent<Table>();
  ASSERT_NE(table, nullptr);
  // No frame has run since the popup was built, so the table is told to place its rows before
  // their positions are read.
  table->Reposition();
  auto rows = table->OrderedChildren();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->gameObject()->name(), "000");
  // Rows are 80 tall with 6 of padding above and below.
  EXPECT_NEAR(rows[0]->localPosition().y - rows[1]->localPosition().y, 92.0f, 0.01f);
  // The included row kept its own parts, and the including node's colour won.
  EXPECT_NE(rows[2]->FindDeep("Price"), nullptr);
  EXPECT_FLOAT_EQ(rows[2]->gameObject()->GetComponent<Panel>()->color.r, 1.0f);
  EXPECT_NE(popup->transform()->FindDeep("List")->gameObject()->GetComponent<ScrollView>(), nullptr);
  auto* toggle = popup->transform()->FindDeep("SoundToggle")->gameObject()->GetComponent<Toggle>();
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->value());
  // A second template goes under the same root, next to the popup that is already there.
  EXPECT_NE(Templates::Instantiate(engine, "Prefabs/screens/SampleHud", root->transform()), nullptr);
}

TEST_F(UiFixture, TemplateSettingsReachTheWidgets) {
  engine::GameObject* go = BuildText(engine, R"({
    "name": "Box", "type": "panel", "pos": [10, 20], "scale": 2, "size": [300, 100], "pivot": "topLeft",
    "color": "#FF000080", "depth": 7, "active": true, "clip": true,
    "anchor": {"side": "bottomLeft", "offset": [5, 6]},
    "children": [
      {"name": "Score", "type": "label", "text": "001234", "fontSize": 48, "align": "right", "effect": "outline"},
      {"name": "Meter", "type": "sprite", "sprite": "coin", "fill": "radial", "fillAmount": 0.25},
      {"name": "Hidden", "active": false},
      {"name": "Pulse", "type": "sprite", "tweens": [{"property": "alpha", "from": 1, "to": 0, "duration": 2}]}
    ]})",
                                     root->transform());
  ASSERT_NE(go, nullptr);
  auto* p = go->GetComponent<Panel>();
  EXPECT_EQ(p->size, Vec2(300, 100));
  EXPECT_EQ(p->pivot, Pivot::TopLeft);
  // The eight digits are red, green, blue and alpha, two each: the last pair, 80 in hex, is 128 of
  // 255, about half opaque.
  EXPECT_NEAR(p->color.a, 128.0f / 255.0f, 1e-4);
  EXPECT_EQ(p->depth, 7);
  EXPECT_TRUE(p->clip);
  // A single number for "scale" applies to the axes as a uniform scale.
  EXPECT_EQ(go->transform()->localScale().x, 2.0f);
  auto* l = go->transform()->Find("Score")->gameObject()->GetComponent<Label>();
  EXPECT_EQ(l->text(), "001234");
  EXPECT_EQ(l->alignment, TextAlign::Right);
  EXPECT_EQ(l->effect, TextEffect::Outline);
  auto* s = go->transform()->Find("Meter")->gameObject()->GetComponent<Sprite>();
  EXPECT_EQ(s->spriteName, "coin");
  EXPECT_EQ(s->fill, FillType::Radial);
  // An inactive child is still built and can still be found by name; just its own flag is off.
  EXPECT_FALSE(go->transform()->Find("Hidden")->gameObject()->activeSelf());
  auto* tween = go->transform()->Find("Pulse")->gameObject()->GetComponent<Tween>();
  ASSERT_NE(tween, nullptr);
  // A tween listed in a template starts by itself, without a call to play it.
  EXPECT_TRUE(tween->isPlaying());
}

TEST_F(UiFixture, LabelKeysGoThroughTheTextLookup) {
  // An empty result means that the key is unknown, and the label then shows the key itself, as
  // "NoSuchKey" does below.
  Templates::SetTextLookup([](const std::string& key) -> std::optional<std::string> {
    if (key == "Play") return std::string("PLAY!");
    return std::nullopt;
  });
  engine::GameObject* go = BuildText(engine, R"({"type": "widget", "children": [
      {"name": "a", "type": "label", "key": "Play"}, {"name": "b", "type": "label", "key": "NoSuchKey"}]})",
                                     root->transform());
  // The lookup is cleared before the first assertion that could end the test early, so it cannot
  // leak into later tests. The labels took their text while being built and keep it.
  Templates::SetTextLookup(nullptr);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->transform()->Find("a")->gameObject()->GetComponent<Label>()->text(), "PLAY!");
  EXPECT_EQ(go->transform()->Find("b")->gameObject()->GetComponent<Label>()->text(), "NoSuchKey");
}

TEST_F(UiFixture, GameComponentsAreBuiltByRegisteredName) {
  struct Marker : engine::Component {
    int value = 0;
  };
  // A builder gets the object, its own JSON entry and a place for an error message. Returning
  // false rejects the entry, and the message ends up in the log.
  Templates::RegisterComponent("TestMarker", [](engine::GameObject& go, const nlohmann::json& f, std::string& error) {
    if (!f.contains("value")) {
      error = "needs a value";
      return false;
    }
    go.AddComponent<Marker>()->value = f["value"];
    return true;
  });
  engine::LogCapture log;
  engine::GameObject* go = BuildText(
      engine, R"({"components": [{"type": "TestMarker", "value": 7}, {"type": "TestMarker"}, {"type": "Nope"}]})",
      root->transform());
  ASSERT_NE(go, nullptr);
  // The second and third entries fail, yet the object and the component from the first entry stay.
  // A bad component costs only itself.
  ASSERT_NE(go->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(go->GetComponent<Marker>()->value, 7);
  EXPECT_TRUE(log.Contains("needs a value"));
  EXPECT_TRUE(log.Contains("unknown component Nope"));
}

TEST_F(UiFixture, BrokenOrMissingTemplatesBuildNothing) {
  engine::LogCapture log;
  EXPECT_EQ(Templates::Instantiate(engine, "Prefabs/screens/NoSuchScreen", root->transform()), nullptr);
  EXPECT_TRUE(log.Contains("The template Prefabs/screens/NoSuchScreen is missing."));
  // A name written with other capitals still finds the file.
  EXPECT_NE(Templates::Instantiate(engine, "Prefabs/Popups/SamplePopup", root->transform()), nullptr);
  // A misspelt setting is stricter than a bad component: the whole template is refused and null
  // comes back.
  EXPECT_EQ(BuildText(engine, R"({"type": "label", "fontSzie": 3})", root->transform()), nullptr);
  EXPECT_TRUE(log.Contains("\"fontSzie\" is not a setting of a label"));
}

TEST(TemplateCheck, ReportsEveryProblem) {
  struct Case {
    const char* text;
    const char* problem;  // empty: no problem
  } cases[] = {
      {R"({"type": "label", "text": "hi", "fontSize": 20})", ""},
      {"{not json", "not valid JSON"},
      {R"({"type": "gadget"})", "unknown type"},
      {R"({"type": "sprite", "text": "x"})", "\"text\" is not a setting of a sprite"},
      {R"({"pos": [1]})", "\"pos\" must be"},
      {R"({"color": "#12345"})", "\"color\" must be"},
      {R"({"pivot": "middle"})", "\"pivot\" must be"},
      {R"({"depth": 1.5})", "\"depth\" must be a whole number"},
      {R"({"anchor": {"side": "nowhere"}})", "\"anchor\" needs a \"side\""},
      {R"({"tweens": [{"property": "wobble"}]})", "a tween needs a \"property\""},
      {R"({"type": "toggle", "value": 1})", "\"value\" must be true or false"},
      {R"({"children": [{"name": "inner", "type": "panel", "clip": "yes"}]})", "/inner: \"clip\" must be true or false"},
      {R"({"template": "../etc/passwd"})", "\"template\" must be a resource name"},
      {R"({"components": [{"value": 1}]})", "every component needs a \"type\""},
  };
  // Only the first reported problem is compared, and as a part of the message, so a case should
  // hold a single mistake. The "/inner:" case shows that children are checked too and that the
  // message names the node by its path.
  for (const Case& c : cases) {
    std::vector<std::string> problems = Templates::Check(c.text);
    // The good case has to leave the loop here, because it has no first problem to read.
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(problems.empty()) << c.text << ": " << (problems.empty() ? "" : problems[0]);
      continue;
    }
    // This has to stop the test, since the next line reads the first element of the list.
    ASSERT_FALSE(problems.empty()) << c.text;
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.text << " -> " << problems[0];
  }
}


TEST_F(UiFixture, ScreensAreStagedByTheirStagerOrTheirTemplate) {
  engine::LogCapture log;
  // No stager is registered in this test yet, so the name is resolved to a template.
  EXPECT_TRUE(StageScreen(engine, "SamplePopup"));  // a popup template under a root of its own
  EXPECT_NE(engine.scene().Find("SamplePopup"), nullptr);
  int staged = 0;
  // The stager takes the place of the template for the same name. It captures a local counter by
  // reference, so it must be unregistered before this test returns.
  RegisterScreenStager("SamplePopup", [&](engine::Engine&, const std::string& name) {
    ++staged;
    return name == "SamplePopup";
  });
  EXPECT_TRUE(StageScreen(engine, "SamplePopup"));
  EXPECT_EQ(staged, 1);
  RegisterScreenStager("SamplePopup", nullptr);
  // A name that climbs out of its folder stages nothing, so a screen name cannot be used to reach
  // other resources.
  EXPECT_FALSE(StageScreen(engine, "../Settings/Layers"));
  EXPECT_FALSE(StageScreen(engine, "NoSuchScreen"));
  EXPECT_TRUE(log.Contains("There is no screen named NoSuchScreen to stage."));
}
