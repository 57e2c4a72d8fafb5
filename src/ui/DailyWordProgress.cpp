/*
 * Shows the daily word's collected letters and its remaining time on two labels. Events only raise
 * a dirty flag; Update polls the time left and calls Refresh when the whole second has changed or
 * the flag is set. Refresh reads the profile afresh and hides the children when there is nothing
 * to show.
 */
#include "ui/DailyWordProgress.h"

#include "common/LanguageKey.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "profile/PlayerInfo.h"
#include "ui/UIScreenController.h"

#include <cmath>
#include <cstdio>

// Bit i of the mask stands for letter i: "TRAIN" with mask 3 gives "T R _ _ _". Letters past the
// 32nd are dropped, as the mask has no bits for them.
std::string DailyWordProgress::LettersText(const std::string& word, int mask) {
  std::string out;
  for (size_t i = 0; i < word.size() && i < 32; ++i) {
    if (i) out += ' ';
    out += (static_cast<uint32_t>(mask) >> i) & 1u ? word[i] : '_';
  }
  return out;
}

// Fractions are cut off, so 18729.8 seconds becomes 18729 and reads " 05:12:09". Hours are not
// wrapped at 24.
std::string DailyWordProgress::TimerText(const std::string& prefix, double secondsLeft) {
  long long s = secondsLeft > 0.0 ? static_cast<long long>(std::floor(secondsLeft)) : 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, " %02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return prefix + buf;
}

void DailyWordProgress::Awake() {
  listeners += PlayerInfo::Instance().OnPickedUpLetter.Add([this] { dirty_ = true; });
  listeners += UIScreenController::OnApplicationResumed().Add([this] { dirty_ = true; });
}

void DailyWordProgress::Update() {
  double left = PlayerInfo::Instance().dailyWordTimeLeft();
  long long second = static_cast<long long>(std::floor(left));
  if (second == shownSecond_ && !dirty_) return;
  shownSecond_ = second;
  dirty_ = false;
  Refresh();
}

void DailyWordProgress::Refresh() {
  // The template builds its children after this component, so they are found on first use.
  if (!letters_ || !timer_)
    for (engine::ui::Label* label : gameObject()->GetComponentsInChildren<engine::ui::Label>(true)) {
      if (label->gameObject()->name() == "Letters") letters_ = label;
      if (label->gameObject()->name() == "TimeLeft") timer_ = label;
    }
  PlayerInfo& profile = PlayerInfo::Instance();
  double left = profile.dailyWordTimeLeft();
  bool show = !profile.dailyWord().empty() && left > 0.0 && !profile.dailyWordPayedOut();
  // The children are switched rather than this object, and the flag is worked out again at each
  // refresh, so a new word brings them back.
  for (engine::Transform* child : transform()->children()) child->gameObject()->SetActive(show);
  if (!show) return;
  if (letters_) letters_->SetText(LettersText(profile.dailyWord(), profile.dailyWordUnlockedMask().value()));
  if (timer_) {
    const auto& strings = engine().Service<common::Strings>();
    std::string prefix = strings.Has(common::LanguageKey::DailyWordTimer) ? strings.Get(common::LanguageKey::DailyWordTimer)
                                                                           : std::string("DAILY WORD");
    timer_->SetText(TimerText(prefix, left));
  }
}
