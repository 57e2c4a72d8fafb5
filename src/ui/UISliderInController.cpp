/*
 * Runs two separate one-at-a-time displays on a single shared banner object. Slide-ins go through
 * QueueSlideIn, ShowNext and Present, which animates the banner and ends in ReadyForNextSlide to
 * start the next. Plain messages have their own queue and flag, so one can be up while a slide-in
 * moves. A slide-in stays at the front of its queue while on show, whereas a message is taken off
 * before it is shown.
 */
#include "ui/UISliderInController.h"

#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Template.h"
#include "ui/UIScreenController.h"

#include <algorithm>

namespace {

std::string Text(common::LanguageKey key) { return engine::Engine::Current().Service<common::Strings>().Get(key); }

// The heading of a banner and the icon beside it, by kind.
struct Look {
  // None here makes Present put the body text in the heading's place.
  common::LanguageKey heading;
  const char* icon;
};

Look LookOf(UISliderInController::SlideInType type) {
  using T = UISliderInController::SlideInType;
  using K = common::LanguageKey;
  switch (type) {
    case T::TopRunTip: return {K::SlideInRanking, "rank"};
    case T::Task: return {K::SlideInMission, "mission"};
    case T::TaskSet: return {K::SlideInMissionSet, "multiplier"};
    case T::Letters: return {K::SlideInLetter, "letter"};
    case T::LettersCompleteChest: return {K::SlideInDailyWord, "chest"};
    case T::LettersCompleteCoins: return {K::SlideInDailyWord, "coins"};
    case T::Unlock: return {K::SlideInUnlock, "lock"};
    case T::ErrorMessage: return {K::None, "close"};
    case T::ItemHunt: return {K::None, "star"};
    case T::OfferWall: return {K::SlideInReward, "gift"};
    case T::Brag: return {K::SlideInBrag, "trophy"};
    case T::BundlesPack: return {K::SlideInReward, "gift"};
    case T::AchieveTip: return {K::SlideInAchievement, "achieve"};
  }
  return {K::None, "star"};
}

// A null root gives null, so callers may use this before the banner has been built.
engine::Transform* Find(engine::GameObject* root, const char* name) {
  return root ? root->transform()->FindDeep(name) : nullptr;
}

void SetLabel(engine::GameObject* root, const char* name, const std::string& text) {
  if (engine::Transform* t = Find(root, name))
    if (auto* l = t->gameObject()->GetComponent<engine::ui::Label>()) l->SetText(text);
}

std::string LabelText(engine::GameObject* root, const char* name) {
  if (engine::Transform* t = Find(root, name))
    if (auto* l = t->gameObject()->GetComponent<engine::ui::Label>()) return l->text();
  return {};
}

}  // namespace

UISliderInController* UISliderInController::Instance() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->FindCached<UISliderInController>() : nullptr;
}

void UISliderInController::QueueSlideIn(SlideIn slideIn) {
  if (slideIn.type == SlideInType::ItemHunt) return;  // has no banner
  auto same = [&](const SlideIn& q) {
    return q.type == slideIn.type && q.text == slideIn.text && q.number == slideIn.number;
  };
  // Only the last entry is compared, so the same tip is queued again once something else follows
  // it. A banner on show still counts, as it is still in the queue.
  if (slideIn.type == SlideInType::TopRunTip && !queue_.empty() && same(queue_.back())) return;
  // Errors queue ahead of the rest, so the last one queued is among them.
  if (slideIn.type == SlideInType::ErrorMessage && std::any_of(queue_.begin(), queue_.end(), same)) return;
  // An error answers what the player just pressed: it jumps the queue and
  // is not held back while the game-over screen counts.
  if (slideIn.type == SlideInType::ErrorMessage) {
    // While a banner shows, index 0 is its own entry, which ReadyForNextSlide will erase, so the
    // error goes in at index 1. With A on show and B waiting, error E gives A, E, B; a later error
    // F gives A, F, E, B.
    queue_.insert(showing_ && !queue_.empty() ? queue_.begin() + 1 : queue_.begin(), std::move(slideIn));
    ShowNext();
    return;
  }
  queue_.push_back(std::move(slideIn));
  ShowNext();
}

// Stopping holds back only banners that have not started; the one on show finishes its slide.
void UISliderInController::SetStop(bool stop) {
  stop_ = stop;
  if (!stop_ && !showing_) ShowNext();
}

// Ends the front entry's turn. The flag must be cleared before ShowNext, which returns at once
// while it is set.
void UISliderInController::ReadyForNextSlide() {
  showing_ = false;
  if (!queue_.empty()) queue_.erase(queue_.begin());
  ShowNext();
}

void UISliderInController::OnNetErrorPickedUp() { ShowError(Text(common::LanguageKey::NetworkError)); }

// Builds the shared banner on first need, under the overlay layer if there is one, else under this
// object. Both parts start hidden because slide-ins and messages each switch on only their own.
// False means the template could not be built, and a later call tries again.
bool UISliderInController::EnsureBanner() {
  if (banner_) return true;
  UIScreenController* ui = gameObject()->GetComponent<UIScreenController>();
  engine::Transform* layer = ui && ui->overlayLayer() ? ui->overlayLayer()->transform() : transform();
  banner_ = engine::ui::Templates::Instantiate(engine(), "Prefabs/popups/SlideInBanner", layer);
  if (!banner_) return false;
  SetLabel(banner_, "MessageLabel", "");
  if (engine::Transform* b = Find(banner_, "Banner")) b->gameObject()->SetActive(false);
  if (engine::Transform* m = Find(banner_, "Message")) m->gameObject()->SetActive(false);
  return true;
}

void UISliderInController::ShowNext() {
  if (showing_ || queue_.empty() || !isActiveAndEnabled()) return;
  // Checking the front is enough: with nothing on show, a new error is inserted there.
  if (stop_ && queue_.front().type != SlideInType::ErrorMessage) return;
  showing_ = true;
  // The banner shown is the front of the queue; it leaves the queue when it has slid out.
  StartCoroutine(Present(queue_.front()));
}

// Takes its entry by value, because the queue may be inserted into while the routine is suspended,
// which would invalidate a reference into it.
engine::Routine UISliderInController::Present(SlideIn slideIn) {
  if (!EnsureBanner()) {
    ReadyForNextSlide();
    co_return;
  }
  engine::Transform* b = Find(banner_, "Banner");
  Look look = LookOf(slideIn.type);
  std::string body = slideIn.text;
  // A number stands in for missing text, and 0 counts as no number: empty text with 12 shows "12".
  if (body.empty() && slideIn.number != 0) body = std::to_string(slideIn.number);
  std::string heading = look.heading == common::LanguageKey::None ? std::string() : Text(look.heading);
  SetLabel(banner_, "Heading", heading.empty() ? body : heading);
  SetLabel(banner_, "Body", heading.empty() ? std::string() : body);
  if (engine::Transform* icon = Find(banner_, "Icon"))
    if (auto* s = icon->gameObject()->GetComponent<engine::ui::Sprite>()) s->spriteName = look.icon;
  const char* sound = (slideIn.type == SlideInType::TopRunTip || slideIn.type == SlideInType::Letters ||
                       slideIn.type == SlideInType::ErrorMessage)
                          ? "slideIn"
                          : "fanfare";
  engine().audio().QueueOneShot(sound, 1.0f, 1.0f);
  if (b) {
    b->gameObject()->SetActive(true);
    const float hidden = 140.0f;
    // Unscaled time keeps the slide moving when game time is frozen. The offset runs from 140 to
    // 0, passing 70 at t = 0.5.
    for (float t = 0.0f; t < 1.0f; t += engine().time().unscaledDeltaTime() / slideSeconds) {
      b->SetLocalPosition({0.0f, hidden * (1.0f - engine::SmoothStep(0.0f, 1.0f, t)), 0.0f});
      co_await engine::NextFrame{};
    }
    // The loop ends without drawing t = 1, so the resting position is set exactly here.
    b->SetLocalPosition({0.0f, 0.0f, 0.0f});
    co_await engine::WaitRealSeconds{holdSeconds};
    for (float t = 0.0f; t < 1.0f; t += engine().time().unscaledDeltaTime() / slideSeconds) {
      b->SetLocalPosition({0.0f, hidden * engine::SmoothStep(0.0f, 1.0f, t), 0.0f});
      co_await engine::NextFrame{};
    }
    b->gameObject()->SetActive(false);
  }
  ReadyForNextSlide();
}

std::string UISliderInController::shownText() const {
  if (!showing_ || !banner_) return {};
  std::string heading = LabelText(banner_, "Heading"), body = LabelText(banner_, "Body");
  return body.empty() ? heading : heading + " " + body;
}

void UISliderInController::QueueMessage(const std::string& text) {
  messages_.push_back(text);
  if (!messageShowing_) ShowNextMessage();
}

// Also called by PresentMessage as each message ends, which chains the queue until it is empty.
void UISliderInController::ShowNextMessage() {
  if (messages_.empty() || !isActiveAndEnabled()) return;
  std::string text = messages_.front();
  messages_.erase(messages_.begin());
  messageShowing_ = true;
  // The handle is kept so that HideMessage can stop the wait.
  messageRoutine_ = StartCoroutine(PresentMessage(text));
}

engine::Routine UISliderInController::PresentMessage(std::string text) {
  if (EnsureBanner()) {
    SetLabel(banner_, "MessageLabel", text);
    if (engine::Transform* m = Find(banner_, "Message")) m->gameObject()->SetActive(true);
  }
  // The wait runs even without a banner, so messages still take their turns at the same pace.
  co_await engine::WaitRealSeconds{messageSeconds};
  if (engine::Transform* m = Find(banner_, "Message")) m->gameObject()->SetActive(false);
  messageShowing_ = false;
  ShowNextMessage();
}

// Drops the waiting messages as well as the one on show. A stopped routine never reaches its own
// ending, so the flag and the hiding are handled here; a flag left set would keep QueueMessage
// from starting another.
void UISliderInController::HideMessage() {
  messages_.clear();
  if (!messageShowing_) return;
  StopCoroutine(messageRoutine_);
  messageShowing_ = false;
  if (engine::Transform* m = Find(banner_, "Message")) m->gameObject()->SetActive(false);
}

std::string UISliderInController::shownMessage() const { return messageShowing_ ? LabelText(banner_, "MessageLabel") : std::string(); }
