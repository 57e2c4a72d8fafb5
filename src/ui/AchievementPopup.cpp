/*
 * Keeps one row per achievement record, matched by position, so row i draws record i. The row
 * count is checked against the table at set-up and again on each opening, and while the list is
 * open the manager's change event redraws single rows. A tap on a reward button only asks the
 * manager to collect; redrawing is left to that event.
 */
#include "ui/AchievementPopup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Table.h"
#include "engine/ui/Template.h"
#include "engine/ui/TouchArea.h"
#include "progression/AchievesManager.h"
#include "ui/ProgressionCells.h"

#include <cstdio>

void AchievementPopup::Init() {
  UIBaseScreen::Init();
  EnsureCells();
  // A row follows its record while the list is open: a run's report or a
  // collect elsewhere shows at once, not at the next opening.
  listeners += AchievesManager::Instance().onAchieveChanged.Add([this](int index) {
    if (isActive) UpdateCell(index);
  });
}

void AchievementPopup::EnsureCells() {
  engine::Transform* rows = Node("Rows");
  const auto& table = AchievesManager::Instance().achieves();
  // Equal counts leave nothing to do, so repeated openings add neither rows nor click listeners a
  // second time.
  if (!rows || cells_.size() == table.size()) return;
  for (engine::GameObject* c : cells_) c->SetActive(false);
  while (cells_.size() < table.size()) {
    const int index = static_cast<int>(cells_.size());
    engine::GameObject* cell = engine::ui::Templates::Instantiate(engine(), "Prefabs/popups/AchievementCell", rows);
    if (!cell) return;
    char name[8];
    std::snprintf(name, sizeof name, "%03d", index);
    cell->SetName(name);
    if (engine::Transform* b = cell->transform()->FindDeep("getReward"))
      if (auto* button = b->gameObject()->GetComponent<engine::ui::TouchArea>())
        listeners += button->onClick.Add([this, index] { OnClickGetReward(index); });
    cells_.push_back(cell);
  }
  // Rows beyond the table's end are switched off, not destroyed.
  for (size_t i = 0; i < cells_.size(); ++i) cells_[i]->SetActive(i < table.size());
  if (auto* t = rows->gameObject()->GetComponent<engine::ui::Table>()) t->Reposition();
}

void AchievementPopup::Show() {
  UIBaseScreen::Show();
  EnsureCells();
  for (int i = 0; i < cellCount(); ++i) UpdateCell(i);
}

void AchievementPopup::Hide() {
  UIBaseScreen::Hide();
  // Progress made while the list was open reaches the file now.
  AchievesManager::Instance().SaveFile();
}

void AchievementPopup::UpdateCell(int index) {
  const auto& table = AchievesManager::Instance().achieves();
  // Rows and records are counted separately, so the index must lie within both before either is
  // read.
  if (index < 0 || index >= cellCount() || static_cast<size_t>(index) >= table.size()) return;
  ui::DrawAchieveRecord(cells_[static_cast<size_t>(index)]->transform(), table[static_cast<size_t>(index)]);
}

void AchievementPopup::OnClickGetReward(int index) { AchievesManager::Instance().Collect(index); }
