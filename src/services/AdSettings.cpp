/*
 * Turns the JSON text of "Settings/Ads" into an AdSettings value, gathering complaints along the
 * way instead of stopping at the first. Read does the work for both entrances: Check hands the
 * complaints back to its caller, while Parse logs them and returns the settings. Load fetches the
 * text from the current engine's resources and passes it to Parse. Nothing is kept between calls.
 */
#include "services/AdSettings.h"

#include "engine/Engine.h"

#include <nlohmann/json.hpp>

namespace ads {
namespace {

using Json = nlohmann::json;

// Reads what is there and says what is wrong; the value keeps its default.
struct Reader {
  // Borrowed from the caller of Read, so one list collects the complaints of all sections in the
  // order they are read.
  std::vector<std::string>& problems;

  // An absent key is accepted in silence; a key that is present with null, a number or "" is
  // reported, and out is left untouched.
  void Text(const Json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string() || it->get<std::string>().empty())
      problems.push_back(std::string("\"") + key + "\" must be a text that is not empty");
    else
      out = it->get<std::string>();
  }
  void Flag(const Json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_boolean())
      problems.push_back(std::string("\"") + key + "\" must be true or false");
    else
      out = it->get<bool>();
  }
  // Both bounds are allowed: with 1 to 120, the values 1 and 120 are taken and 0.5 is reported.
  // Whole and fractional numbers both pass.
  void Seconds(const Json& j, const char* key, double& out, double min, double max) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number() || it->get<double>() < min || it->get<double>() > max)
      problems.push_back(std::string("\"") + key + "\" must be a number of seconds from " + std::to_string(int(min)) +
                         " to " + std::to_string(int(max)));
    else
      out = it->get<double>();
  }
  // Returns null both for an absent section and for one of the wrong type, but reports just the
  // latter. The pointer leads into j, so it can be used only while the parsed document lives.
  const Json* Object(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (!it->is_object()) {
      problems.push_back(std::string("\"") + key + "\" must be an object");
      return nullptr;
    }
    return &*it;
  }
};

AdSettings Read(const std::string& text, std::vector<std::string>& problems) {
  AdSettings s;
  // With exceptions switched off, broken JSON gives a discarded value, which is not an object
  // either; the one test below therefore covers bad syntax as well as a top-level array or number.
  Json doc = Json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    problems.push_back("is not a JSON object");
    return s;
  }
  Reader r{problems};
  r.Text(doc, "appID", s.appID);
  r.Text(doc, "bannerID", s.bannerID);
  r.Text(doc, "bannerLargeID", s.bannerLargeID);
  r.Text(doc, "interstitialLoadingID", s.interstitialLoadingID);
  r.Text(doc, "interstitialPanelsID", s.interstitialPanelsID);
  r.Flag(doc, "enableTestMode", s.enableTestMode);
  if (const Json* t = r.Object(doc, "testUnits")) {
    r.Text(*t, "banner", s.testBanner);
    r.Text(*t, "interstitial", s.testInterstitial);
    r.Text(*t, "rewarded", s.testRewarded);
  }
  if (const Json* t = r.Object(doc, "retry")) {
    r.Seconds(*t, "firstSeconds", s.retryFirstSeconds, 0.1, 600);
    r.Seconds(*t, "capSeconds", s.retryCapSeconds, 1, 3600);
    // Compared after both reads, so a default can take part: "firstSeconds" of 100 alone is held
    // against the default cap of 64 and reported. Both values stay as read.
    if (s.retryCapSeconds < s.retryFirstSeconds) problems.push_back("\"capSeconds\" is below \"firstSeconds\"");
  }
  if (const Json* l = r.Object(doc, "local")) {
    r.Seconds(*l, "loadSeconds", s.loadSeconds, 0, 60);
    r.Seconds(*l, "interstitialSeconds", s.interstitialSeconds, 1, 120);
    r.Seconds(*l, "rewardedSeconds", s.rewardedSeconds, 1, 120);
    // The fault switches sit inside "local", so without that section they all stay off.
    if (const Json* f = r.Object(*l, "faults")) {
      r.Flag(*f, "offline", s.faults.offline);
      r.Flag(*f, "failedInitialisation", s.faults.failedInitialisation);
      r.Flag(*f, "noFillBanner", s.faults.noFillBanner);
      r.Flag(*f, "noFillInterstitial", s.faults.noFillInterstitial);
      r.Flag(*f, "noFillRewarded", s.faults.noFillRewarded);
      r.Flag(*f, "failedToShow", s.faults.failedToShow);
      r.Flag(*f, "closedEarly", s.faults.closedEarly);
    }
  }
  return s;
}

}  // namespace

// The settings read along the way are dropped and nothing is logged, so a text can be tested
// without side effects.
std::vector<std::string> AdSettings::Check(const std::string& jsonText) {
  std::vector<std::string> problems;
  Read(jsonText, problems);
  return problems;
}

AdSettings AdSettings::Parse(const std::string& jsonText) {
  std::vector<std::string> problems;
  AdSettings s = Read(jsonText, problems);
  for (const std::string& p : problems) engine::Log::Warning("Settings/Ads: " + p);
  return s;
}

AdSettings AdSettings::Load() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  // Without an engine there are no resources to ask, and the defaults come back without a warning.
  if (!e) return {};
  auto text = e->resources().TryLoadText("Settings/Ads");
  if (!text) {
    engine::Log::Warning("Settings/Ads is missing; advertising uses its defaults.");
    return {};
  }
  return Parse(*text);
}

}  // namespace ads
