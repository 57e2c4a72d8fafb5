// Short banners that slide in over whatever shows (a mission done, an error)
// and plain messages at the bottom of the screen. One banner at a time, in
// the order they came; the game-over screen holds them back while it counts.
// Both run on real time, so they move while the game is paused.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

class UISliderInController : public engine::Component {
 public:
  enum class SlideInType {
    TopRunTip = 0,
    Task = 1,
    TaskSet = 2,
    Letters = 3,
    LettersCompleteChest = 4,
    LettersCompleteCoins = 5,
    Unlock = 6,
    ErrorMessage = 7,
    ItemHunt = 8,
    OfferWall = 9,
    Brag = 10,
    BundlesPack = 11,
    AchieveTip = 12,
  };
  struct SlideIn {
    SlideInType type = SlideInType::ErrorMessage;
    std::string text;
    int number = 0;
  };

  UISliderInController() { SetTicks(false, false); }
  // The one on the UI root, or null.
  static UISliderInController* Instance();

  float slideSeconds = 0.3f;  // in and out
  float holdSeconds = 2.2f;   // on screen between them
  float messageSeconds = 2.5f;

  // Two identical tips or errors in a row are shown once.
  void QueueSlideIn(SlideIn slideIn);
  // A banner has slid out: the next may come.
  void ReadyForNextSlide();
  // While stopping, queued banners wait (errors still show).
  void SetStop(bool stop);
  bool Stop() const { return stop_; }
  void OnNetErrorPickedUp();
  void ShowError(const std::string& text) { QueueSlideIn({SlideInType::ErrorMessage, text, 0}); }

  void QueueMessage(const std::string& text);
  void ShowNextMessage();
  void HideMessage();

  bool isShowing() const { return showing_; }
  const std::vector<SlideIn>& queue() const { return queue_; }
  // The banner's text while one shows (tests and staging).
  std::string shownText() const;
  std::string shownMessage() const;

 private:
  void ShowNext();
  bool EnsureBanner();
  engine::Routine Present(SlideIn slideIn);
  engine::Routine PresentMessage(std::string text);
  std::vector<SlideIn> queue_;
  std::vector<std::string> messages_;
  bool showing_ = false;
  bool stop_ = false;
  bool messageShowing_ = false;
  engine::GameObject* banner_ = nullptr;
  engine::RoutineId messageRoutine_ = 0;
};
