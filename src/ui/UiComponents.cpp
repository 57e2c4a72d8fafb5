/*
 * Ties the component names used in screen templates to C++ types and checks the settings each
 * entry gives them. RegisterUiComponents calls Add for each name, and Add keeps the name and hands
 * the template builder a callback. When the builder runs it, a Fields reader goes over the entry's
 * JSON, the configure function (if there is one) reads its settings and adds the component, and
 * Done then refuses leftover keys. One error string is shared along the way: the first failure's
 * text stays in it and the callback returns false.
 */
#include "ui/UiComponents.h"

#include "engine/GameObject.h"
#include "engine/ui/Template.h"
#include "ui/BackBtn.h"
#include "ui/CelebrationPopup.h"
#include "ui/ChoicPowerUpPopUp.h"
#include "ui/CharacterScreen.h"
#include "ui/DailyWordProgress.h"
#include "ui/FrontScreen.h"
#include "ui/GameOverScreen.h"
#include "ui/GetFreeRewardPopup.h"
#include "ui/HelmScreen.h"
#include "ui/HighestScoreHelper.h"
#include "ui/IngameScreen.h"
#include "ui/NotEnoughCurrencyPopup.h"
#include "ui/PauseScreen.h"
#include "ui/PowerupTimersHud.h"
#include "ui/QuickCoinsPopup.h"
#include "ui/WatchVideoPopup.h"
#include "ui/RankScreen.h"
#include "ui/RatingPopup.h"
#include "ui/WatchVideoPopup.h"
#include "ui/UIBaseScreen.h"
#include "ui/SaveMePopup.h"
#include "ui/ScoreCounterSoundPlayer.h"
#include "ui/SettingsPopup.h"
#include "ui/SlideinPowerupHelper.h"
#include "ui/TaskPopup.h"
#include "ui/UIButtonChangeScreen.h"
#include "ui/AchievementPopup.h"
#include "ui/ProgressionBadge.h"
#include "ui/WeeklyPopUp.h"
#include "ui/UpgradeScreen.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <set>

namespace ui {
namespace {

using nlohmann::json;

// Reads the entry's fields into a component; every field must be one it knows.
struct Fields {
  const json& j;
  // Belongs to the caller and must be empty at the start: Enum and Done both take a non-empty text
  // as failure.
  std::string& error;
  // Each reader adds its key here even when the entry lacks it, so Done can tell known keys from
  // typos. "type" is there from the start because no reader asks for it.
  std::set<std::string> known{"type"};

  // An absent key is no error: out keeps the value the caller put in, which is how defaults work
  // here. A key that is present with the wrong type, null included, fails.
  bool Text(const char* key, std::string& out) {
    known.insert(key);
    // Must come before j[key]: j is const, and nlohmann's const operator[] must not be used with a
    // missing key.
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) return Fail(std::string("\"") + key + "\" must be a text");
    out = j[key].get<std::string>();
    return true;
  }
  bool Number(const char* key, float& out) {
    known.insert(key);
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) return Fail(std::string("\"") + key + "\" must be a number");
    out = j[key].get<float>();
    return true;
  }
  bool Flag(const char* key, bool& out) {
    known.insert(key);
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) return Fail(std::string("\"") + key + "\" must be true or false");
    out = j[key].get<bool>();
    return true;
  }
  // A two-number array leaves z at the caller's default: [10, 20] over a default of (0, 5, -1)
  // gives (10, 20, -1).
  bool Vector(const char* key, engine::Vec3& out) {
    known.insert(key);
    if (!j.contains(key)) return true;
    const json& v = j[key];
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return Fail(std::string("\"") + key + "\" must be [x, y] or [x, y, z]");
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return Fail(std::string("\"") + key + "\" must hold numbers");
      out[static_cast<int>(i)] = v[i].get<float>();
    }
    return true;
  }
  // Turns a text into the enum value paired with it in names. The match is exact, including case,
  // and the array's length is deduced from the argument.
  template <typename E, size_t N>
  bool Enum(const char* key, const std::pair<const char*, E> (&names)[N], E& out) {
    std::string name;
    // Covers two cases: a wrong type has already set error, so this gives false; an absent or
    // empty text leaves error empty, so this gives true and out keeps its default.
    if (!Text(key, name) || name.empty()) return error.empty();
    for (const auto& [n, v] : names)
      if (name == n) {
        out = v;
        return true;
      }
    return Fail("\"" + name + "\" is not a " + key);
  }
  // Keeps only the first reason, and returns false so that a reader can fail and return in one
  // statement.
  bool Fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }
  // After reading: a field nobody read is a typo in the template.
  bool Done() {
    // Goes over the entry's own keys, so it must run after all readers have added theirs. With
    // "settleSecond" in place of "settleSeconds", the reader sees an absent key and passes; only
    // this loop catches it.
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!known.count(it.key())) return Fail("\"" + it.key() + "\" is not one of its settings");
    return error.empty();
  }
};

using Configure = std::function<bool(engine::GameObject&, Fields&)>;

// A static inside the function is built on first use, so the list exists whichever code asks for
// it first.
std::vector<std::string>& Names() {
  static std::vector<std::string> n;
  return n;
}

// With no configure, the component is added here once the entry proves to have no key but "type".
// With one, configure must add the component itself, and T is not used.
template <typename T>
void Add(const char* name, Configure configure = {}) {
  Names().push_back(name);
  // The callback outlives this call, so it holds its own copy of configure. Fields is made anew
  // for each entry, so known keys never carry over from one entry to the next.
  engine::ui::Templates::RegisterComponent(name, [configure](engine::GameObject& go, const json& j, std::string& error) {
    Fields f{j, error};
    if (configure && !configure(go, f)) return false;
    if (!f.Done()) return false;
    if (!configure) go.AddComponent<T>();
    return true;
  });
}

const std::pair<const char*, UIButtonChangeScreen::ScreenChangeType> kChangeTypes[] = {
    {"PushScreen", UIButtonChangeScreen::ScreenChangeType::PushScreen},
    {"SwitchScreen", UIButtonChangeScreen::ScreenChangeType::SwitchScreen},
    {"BackToPrevious", UIButtonChangeScreen::ScreenChangeType::BackToPrevious},
    {"QueuePopup", UIButtonChangeScreen::ScreenChangeType::QueuePopup},
    {"ClosePopup", UIButtonChangeScreen::ScreenChangeType::ClosePopup},
    {"PushPopup", UIButtonChangeScreen::ScreenChangeType::PushPopup},
};

// Not the same set as kChangeTypes: "ExitGame" is accepted for a BackBtn, but a
// UIButtonChangeScreen entry with it fails with "ExitGame" is not a screenChangeType.
const std::pair<const char*, BackBtn::ScreenChangeType> kBackTypes[] = {
    {"PushScreen", BackBtn::ScreenChangeType::PushScreen},
    {"SwitchScreen", BackBtn::ScreenChangeType::SwitchScreen},
    {"BackToPrevious", BackBtn::ScreenChangeType::BackToPrevious},
    {"QueuePopup", BackBtn::ScreenChangeType::QueuePopup},
    {"ClosePopup", BackBtn::ScreenChangeType::ClosePopup},
    {"ExitGame", BackBtn::ScreenChangeType::ExitGame},
    {"SaveMePopup", BackBtn::ScreenChangeType::SaveMePopup},
    {"NotEnoughCurrency", BackBtn::ScreenChangeType::NotEnoughCurrency},
};

const std::pair<const char*, UIButtonGame::GameMessage> kGameMessages[] = {
    {"_notSet", UIButtonGame::GameMessage::_notSet},
    {"StartNewRun", UIButtonGame::GameMessage::StartNewRun},
    {"RestartFromPause", UIButtonGame::GameMessage::RestartFromPause},
};

// Makes the configure function for button types that have a messageType. An entry without that
// field gets _notSet.
template <typename T>
Configure GameButton() {
  return [](engine::GameObject& go, Fields& f) {
    UIButtonGame::GameMessage m = UIButtonGame::GameMessage::_notSet;
    if (!f.Enum("messageType", kGameMessages, m)) return false;
    go.AddComponent<T>()->messageType = m;
    return true;
  };
}

}  // namespace

void RegisterUiComponents() {
  // The list of names doubles as the mark that registration has run; without this check a second
  // call would list each name twice.
  if (!Names().empty()) return;
  // Screens and popups.
  Add<FrontScreen>("FrontScreen");
  Add<DailyWordProgress>("DailyWordProgress");
  Add<RankScreen>("RankScreen");
  Add<RankLoadingPopup>("RankLoadingPopup");
  Add<IngameScreen>("IngameScreen");
  Add<SlideinPowerupHelper>("SlideinPowerupHelper");
  Add<PowerupTimersHud>("PowerupTimersHud");
  Add<ChoicPowerUpPopUp>("ChoicPowerUpPopUp");
  Add<ChoicPoweUpButton>("ChoicPoweUpButton");
  Add<PauseScreen>("PauseScreen", [](engine::GameObject& go, Fields& f) {
    // This default is written to the component even when the entry has no such field, so it wins
    // over any default in the class.
    float settle = 0.35f;
    if (!f.Number("settleSeconds", settle)) return false;
    go.AddComponent<PauseScreen>()->settleSeconds = settle;
    return true;
  });
  Add<GameOverScreen>("GameOverScreen", [](engine::GameObject& go, Fields& f) {
    float foot = -260.0f;
    if (!f.Number("footOutPosY", foot)) return false;
    go.AddComponent<GameOverScreen>()->footOutPosY = foot;
    return true;
  });
  Add<SaveMePopup>("SaveMePopup");
  Add<SettingsPopup>("SettingsPopup");
  Add<CelebrationPopup>("CelebrationPopup");
  Add<TaskPopup>("TaskPopup");
  Add<AchievementPopup>("AchievementPopup");
  Add<WeeklyPopUp>("WeeklyPopUp");
  Add<ProgressionBadge>("ProgressionBadge", [](engine::GameObject& go, Fields& f) {
    std::string kind = "achievements";
    if (!f.Text("kind", kind)) return false;
    // An unknown text becomes -1, which stands for "no match" until the check below. That needs
    // Kind's underlying type to hold negative numbers and no real kind to be negative.
    auto parsed = kind == "achievements" ? ProgressionBadge::Kind::achievements
                  : kind == "weekly"     ? ProgressionBadge::Kind::weekly
                  : kind == "missions"   ? ProgressionBadge::Kind::missions
                                         : static_cast<ProgressionBadge::Kind>(-1);
    if (static_cast<int>(parsed) < 0) return f.Fail("\"kind\" must be achievements, weekly or missions");
    go.AddComponent<ProgressionBadge>()->kind = parsed;
    return true;
  });
  Add<GetFreeRewardPopup>("GetFreeRewardPopup");
  // A popup whose buttons do all it does (a question with its answers).
  Add<UIBaseScreen>("PlainPopup");
  Add<CharacterScreen>("CharacterScreen");
  Add<HelmScreen>("HelmScreen");
  Add<UpgradeScreen>("UpgradeScreen");
  Add<NotEnoughCurrencyPopup>("NotEnoughCurrencyPopup");
  Add<QuickCoinsPopup>("QuickCoinsPopup");
  Add<WatchVideoPopup>("WatchVideoPopup");
  Add<RatingPopup>("RatingPopup", [](engine::GameObject& go, Fields& f) {
    std::string address = "market://details?id=com.timberline.dash";
    if (!f.Text("storeAddress", address)) return false;
    go.AddComponent<RatingPopup>()->storeAddress = address;
    return true;
  });

  // Widgets with behaviour.
  Add<HighestScoreHelper>("HighestScoreHelper", [](engine::GameObject& go, Fields& f) {
    // A scratch object, read only for its default values, so that they are kept in one place: the
    // class itself.
    HighestScoreHelper defaults;
    float duration = defaults._duration;
    engine::Vec3 reset = defaults._resetPosition, show = defaults._showPosition;
    // Reading stops at the first failure, and the component is added only after all three fields
    // have passed.
    if (!f.Number("_duration", duration) || !f.Vector("_resetPosition", reset) || !f.Vector("_showPosition", show))
      return false;
    auto* h = go.AddComponent<HighestScoreHelper>();
    h->_duration = duration;
    h->_resetPosition = reset;
    h->_showPosition = show;
    return true;
  });
  Add<ScoreCounterSoundPlayer>("ScoreCounterSoundPlayer", [](engine::GameObject& go, Fields& f) {
    ScoreCounterSoundPlayer defaults;
    std::string sound = defaults.scoreSound;
    float volume = defaults.volume, step = defaults.stepDelay;
    if (!f.Text("scoreSound", sound) || !f.Number("volume", volume) || !f.Number("stepDelay", step)) return false;
    auto* p = go.AddComponent<ScoreCounterSoundPlayer>();
    p->scoreSound = sound;
    p->volume = volume;
    p->stepDelay = step;
    return true;
  });
  Add<SaveMeButton>("SaveMeButton");
  Add<SaveMeCancelButton>("SaveMeCancelButton");
  Add<SaveMeAnimateClock>("SaveMeAnimateClock");
  Add<SaveMeCoinScreenButton>("SaveMeCoinScreenButton");

  // Senders.
  Add<UIButtonChangeScreen>("UIButtonChangeScreen", [](engine::GameObject& go, Fields& f) {
    // The default differs from BackBtn's: with no screenChangeType this button pushes a screen,
    // while a BackBtn goes back.
    auto type = UIButtonChangeScreen::ScreenChangeType::PushScreen;
    std::string name;
    bool useSend = true;
    if (!f.Enum("screenChangeType", kChangeTypes, type) || !f.Text("ScreenNameToOpen", name) || !f.Flag("useSend", useSend))
      return false;
    auto* b = go.AddComponent<UIButtonChangeScreen>();
    b->screenChangeType = type;
    b->ScreenNameToOpen = name;
    b->useSend = useSend;
    return true;
  });
  Add<BackBtn>("BackBtn", [](engine::GameObject& go, Fields& f) {
    auto type = BackBtn::ScreenChangeType::BackToPrevious;
    std::string name;
    if (!f.Enum("screenChangeType", kBackTypes, type) || !f.Text("ScreenNameToOpen", name)) return false;
    auto* b = go.AddComponent<BackBtn>();
    b->screenChangeType = type;
    b->ScreenNameToOpen = name;
    return true;
  });
  Add<UIButtonMessageCenter>("UIButtonMessageCenter", [](engine::GameObject& go, Fields& f) {
    std::string fn;
    if (!f.Text("functionName", fn)) return false;
    go.AddComponent<UIButtonMessageCenter>()->functionName = fn;
    return true;
  });
  Add<UIButtonGame>("UIButtonGame", GameButton<UIButtonGame>());
  Add<UIGameOverScreenButton>("UIGameOverScreenButton", GameButton<UIGameOverScreenButton>());
}

// Registers first, so the list is filled even when nobody has registered yet. The reference stays
// valid because the list is static.
const std::vector<std::string>& UiComponentNames() {
  RegisterUiComponents();
  return Names();
}

}  // namespace ui
