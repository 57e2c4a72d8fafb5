/*
 * Builds one row per double skill in the player's profile and keeps the rows in step with that
 * list. Each row holds a copy of its entry and an index into the list, and decides from the copy
 * whether to show the lock, the choose button or the chosen mark. A tap goes from the row to the
 * popup, which writes the choice to the profile and to a running game, then refills the rows from
 * the profile. The list must be seeded before the rows are made or refilled.
 */
#include "ui/ChoicPowerUpPopUp.h"
#include "engine/SessionStatics.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Table.h"
#include "engine/ui/Template.h"
#include "engine/ui/TouchArea.h"
#include "pickups/DoubleSkillData.h"
#include "profile/PlayerInfo.h"
#include "run/Game.h"

ChoicPowerUpPopUp* ChoicPowerUpPopUp::instance = nullptr;
namespace {
// Init only fills the pointer when it is null, so a stale value left from an earlier engine would
// keep a new popup from registering.
const bool kResetStatics = engine::ResetWithEachEngine([] { ChoicPowerUpPopUp::instance = nullptr; });
}  // namespace

namespace {

// Returns null when the node or its component is absent, so a template may leave parts out; the
// callers test each pointer before use.
template <typename T>
T* Child(engine::Transform* t, const char* name) {
  engine::Transform* c = t->FindDeep(name);
  return c ? c->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

// --- a row ---------------------------------------------------------------------------

const char* ChoicPoweUpButton::SkillName(DoubleSkillType type) {
  switch (type) {
    case DoubleSkillType::Sprint: return "Sprint";
    case DoubleSkillType::Shield: return "Shield";
    case DoubleSkillType::GetGold: return "Coin Bonus";
    case DoubleSkillType::AddScore: return "Score Bonus";
    case DoubleSkillType::AddGems: return "Gmes Bonus";
  }
  // Reached only for a value outside the listed kinds; the row then shows no name.
  return "";
}

void ChoicPoweUpButton::Awake() {
  SkillName_ = Child<engine::ui::Label>(transform(), "SkillName");
  SkillDesCription_ = Child<engine::ui::Label>(transform(), "SkillDesCription");
  SkillUnLock_ = Child<engine::ui::Label>(transform(), "SkillUnLock");
  SkillIcon_ = Child<engine::ui::Sprite>(transform(), "SkillIcon");
  SkillUse_ = Child<engine::ui::TouchArea>(transform(), "SkillUse");
  if (engine::Transform* mark = transform()->FindDeep("Chosen")) chosenMark_ = mark->gameObject();
  if (SkillUse_) listeners += SkillUse_->onClick.Add([this] { OnClickUserSkill(); });
}

void ChoicPoweUpButton::SetData(const DoubleSkill& skill) {
  _data = skill;
  UpdateUIInfo();
}

void ChoicPoweUpButton::UpdateUIInfo() {
  if (SkillDesCription_) SkillDesCription_->SetText(_data.skillDescription);
  if (SkillUnLock_) SkillUnLock_->SetText(_data.requries);
  if (SkillIcon_) SkillIcon_->spriteName = DoubleSkillData::IconName(_data.skillType);
  if (SkillName_) SkillName_->SetText(SkillName(_data.skillType));
  // At most one of the three shows: the unlock text while locked, the choose button when usable
  // but not chosen, the mark when usable and chosen.
  bool usable = _data.skillCanuse;
  if (SkillUnLock_) SkillUnLock_->gameObject()->SetActive(!usable);
  if (SkillUse_) SkillUse_->gameObject()->SetActive(usable && !_data.isSelect);
  if (chosenMark_) chosenMark_->SetActive(usable && _data.isSelect);
}

bool ChoicPoweUpButton::chooseShown() const { return SkillUse_ && SkillUse_->gameObject()->activeSelf(); }
bool ChoicPoweUpButton::lockShown() const { return SkillUnLock_ && SkillUnLock_->gameObject()->activeSelf(); }

// The row changes its own copy and hides its button first; the popup then stores the choice and
// rewrites the rows through SetData, this one included.
void ChoicPoweUpButton::OnClickUserSkill() {
  if (!_data.skillCanuse) return;
  _data.isSelect = true;
  if (SkillUse_) SkillUse_->gameObject()->SetActive(false);
  if (popup) popup->UpdateDoubleSkliis(_data.skillType);
}

// --- the popup -------------------------------------------------------------------------

void ChoicPowerUpPopUp::Init() {
  UIBaseScreen::Init();
  PlayerInfo& profile = PlayerInfo::Instance();
  // Every kind the player's list lacks, whatever an earlier build recorded.
  DoubleSkillData::SeedProfile(profile);
  table_ = Node("Table");
  const std::vector<DoubleSkill>& skills = profile.DoubleSkills();
  // Row i stands for list entry i, and SetChildInfo relies on that index later. If the template
  // can't be instantiated the loop ends with the rows made so far.
  for (size_t i = 0; i < skills.size() && table_; ++i) {
    engine::GameObject* go = engine::ui::Templates::Instantiate(engine(), kRowTemplate, table_);
    if (!go) break;
    go->SetName("doubleSkill" + std::to_string(i));
    auto* button = go->GetComponent<ChoicPoweUpButton>();
    if (!button) button = go->AddComponent<ChoicPoweUpButton>();
    button->popup = this;
    button->index = static_cast<int>(i);
    button->SetData(skills[i]);
    choicPoweUpButtons.push_back(button);
  }
  if (!instance) instance = this;
}

void ChoicPowerUpPopUp::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ChoicPowerUpPopUp::Show() {
  UIBaseScreen::Show();
  // Unlocks follow the completed mission sets each time the choice opens.
  DoubleSkillData::SeedProfile(PlayerInfo::Instance());
  SetChildInfo();
  if (table_)
    if (auto* table = table_->gameObject()->GetComponent<engine::ui::Table>()) table->Reposition();
}

void ChoicPowerUpPopUp::SetChildInfo() {
  const std::vector<DoubleSkill>& skills = PlayerInfo::Instance().DoubleSkills();
  // A row whose index lies past the end of the list is skipped and keeps its old data.
  for (ChoicPoweUpButton* b : choicPoweUpButtons)
    if (static_cast<size_t>(b->index) < skills.size()) b->SetData(skills[static_cast<size_t>(b->index)]);
}

// Comparing each entry with the chosen kind sets the new mark and clears the old one in one pass:
// choosing Shield while Sprint is marked leaves only Shield. The game is told only if one exists.
void ChoicPowerUpPopUp::UpdateDoubleSkliis(DoubleSkillType chosen) {
  PlayerInfo::Instance().ModifyDoubleSkills([chosen](std::vector<DoubleSkill>& list) {
    for (DoubleSkill& s : list) s.isSelect = s.skillType == chosen;
  });
  if (Game* game = Game::Instance()) game->CurrentSkillType = chosen;
  SetChildInfo();
}
