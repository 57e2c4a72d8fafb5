/*
 * Shows the player's best runs of the week while the ranking is requested. Init builds a fixed set
 * of rows, which Fill reuses each time. Show fills them from what is already known, sends the
 * request and starts a timeout routine; a successful or failed answer sets the status and fills
 * the rows again. The flag loading_ tells the timeout and Hide whether an answer is still awaited.
 * Update fits the layout to the screen width and keeps the time left current.
 */
#include "ui/RankScreen.h"

#include "common/LanguageKey.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Template.h"
#include "profile/PlayerInfo.h"
#include "ui/UIScreenController.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr float kRowHeight = 46.0f;

std::string Text(engine::Engine& e, common::LanguageKey key, const char* fallback) {
  // The fallback covers a string table that lacks the key.
  const auto& strings = e.Service<common::Strings>();
  return strings.Has(key) ? strings.Get(key) : std::string(fallback);
}

template <typename T>
T* Child(engine::Transform* node, const char* name) {
  for (T* c : node->gameObject()->GetComponentsInChildren<T>(true))
    if (c->gameObject()->name() == name) return c;
  return nullptr;
}

}  // namespace

void RankScreen::Init() {
  UIBaseScreen::Init();
  timeLeft_ = LabelNode("TimeLeft");
  status_ = LabelNode("Status");
  title_ = LabelNode("Title");
  list_ = Node("List");
  engine::Transform* list = list_;
  // Without the list node there are no rows, and Fill then has nothing to write.
  if (!list) return;
  for (size_t i = 0; i < TopRunManager::kBestRuns; ++i) {
    engine::GameObject* go = engine::ui::Templates::Instantiate(engine(), "Prefabs/popups/RankRow", list);
    // If the row template cannot be made, building stops; the loop in Fill goes by rows_.size(),
    // so a shorter list is fine.
    if (!go) return;
    // Rows run downwards from the list's origin: row 2 sits at y = -92.
    go->transform()->SetLocalPosition({0.0f, -kRowHeight * static_cast<float>(i), 0.0f});
    Row r;
    r.node = go->transform();
    r.medal = Child<engine::ui::Sprite>(r.node, "Medal");
    r.rank = Child<engine::ui::Label>(r.node, "Rank");
    r.name = Child<engine::ui::Label>(r.node, "Name");
    r.score = Child<engine::ui::Label>(r.node, "Score");
    r.flag = Child<engine::ui::Sprite>(r.node, "Flag");
    rows_.push_back(r);
  }
}

void RankScreen::Show() {
  UIBaseScreen::Show();
  // No real time matches -1, so the next Update writes the time left at once.
  shownSecond_ = -1;
  Fill();
  SetState(PullListResult::None);
  TopRunManager::Instance().PullList([this](PullListResult result) {
    // The answer may come after the screen was closed, and then it must not change anything.
    if (!isActive) return;
    loading_ = false;
    SetState(result);
    Fill();
  });
  loading_ = true;
  if (UIScreenController* ui = UIScreenController::Instance()) ui->PushPopup("RankLoadingPopup");
  // A timeout left over from an earlier opening would otherwise cut this one short.
  if (loadingRoutine_) engine().scheduler().Stop(loadingRoutine_);
  loadingRoutine_ = StartCoroutine(CloseLoadingPopup());
}

void RankScreen::Hide() {
  if (loadingRoutine_) engine().scheduler().Stop(loadingRoutine_);
  loadingRoutine_ = 0;
  // The popup is closed here only while the answer is still awaited, so loading_ must be read
  // before it is cleared.
  if (loading_)
    if (UIScreenController* ui = UIScreenController::Instance()) ui->ClosePopup("RankLoadingPopup");
  loading_ = false;
  UIBaseScreen::Hide();
}

engine::Routine RankScreen::CloseLoadingPopup() {
  co_await engine::WaitRealSeconds{loadingSeconds};
  // The routine is about to end by itself; clearing the id keeps Show and Hide from stopping one
  // that has finished.
  loadingRoutine_ = 0;
  if (!loading_) co_return;
  loading_ = false;
  if (UIScreenController* ui = UIScreenController::Instance()) ui->ClosePopup("RankLoadingPopup");
  SetState(PullListResult::NetError);
}

void RankScreen::SetState(PullListResult state) {
  state_ = state;
  if (!status_) return;
  // Only a network error has a message; the other states clear the line.
  status_->SetText(state == PullListResult::NetError
                       ? Text(engine(), common::LanguageKey::RankNetError, "The ranking cannot be reached.")
                       : std::string());
}

void RankScreen::Fill() {
  std::vector<TopRun> runs = TopRunManager::Instance().BestRunsOfTheWeek();
  // A name's letters may be new to the font (the player's own, just typed):
  // baked beside the frames, each name showing whole once its letters are in.
  auto& fonts = engine().Service<engine::ui::FontLibrary>();
  for (const TopRun& run : runs) fonts.BakeOffFrame(engine(), run.playerName);
  for (size_t i = 0; i < rows_.size(); ++i) {
    Row& r = rows_[i];
    // With 3 runs, rows 0 to 2 are filled; the others get dashes and are hidden, so nothing from
    // an earlier fill remains.
    bool filled = i < runs.size();
    if (r.rank) r.rank->SetText(filled ? std::to_string(runs[i].rank) : "-");
    if (r.name) r.name->SetText(filled ? runs[i].playerName : "----");
    if (r.score) r.score->SetText(filled ? engine::ui::GroupThousands(runs[i].highestScore) : "-----");
    if (r.medal) r.medal->spriteName = filled ? TopRunCells::RankSprite(runs[i].rank) : "";
    // An empty sprite name, from an unfilled row or from the country lookup, hides the flag node.
    std::string flag = filled ? TopRunCells::CountrySprite(runs[i].coutryCode) : "";
    if (r.flag) {
      r.flag->spriteName = flag;
      r.flag->gameObject()->SetActive(!flag.empty());
    }
    r.node->gameObject()->SetActive(filled);
  }
}

void RankScreen::Update() {
  if (!isActive || !timeLeft_) return;
  // The list is laid out for a wide screen; upright it shrinks to the width.
  if (list_) {
    UIScreenController* ui = UIScreenController::Instance();
    float width = ui && ui->screenLayer() ? ui->screenLayer()->sizeInUnits().x : 1280.0f;
    // 30 units are kept free beside a list 640 wide: a width of 350 gives 320 / 640 = 0.5, and
    // from 670 upwards the scale stays 1.
    float scale = std::min(1.0f, (width - 30.0f) / 640.0f);
    list_->SetLocalScale({scale, scale, 1.0f});
    if (title_) {
      title_->maxWidth = width - 40.0f;
      title_->shrinkToFit = true;
    }
    if (status_) status_->maxWidth = std::min(640.0f, width - 40.0f);
  }
  Timestamp now = PlayerInfo::Instance().nowUtc();
  long long second = now.time_since_epoch().count();
  // Update runs every frame, but the text is built again only when the clock's count has changed.
  if (second == shownSecond_) return;
  shownSecond_ = second;
  std::string suffix = " ";
  suffix += Text(engine(), common::LanguageKey::RankTimeLeft, "LEFT");
  timeLeft_->SetText(DateManager::TopRunRemainTimeToString(now, suffix));
}
