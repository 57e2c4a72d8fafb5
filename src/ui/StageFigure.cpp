#include "ui/StageFigure.h"

#include "character/Character.h"
#include "character/CharacterLook.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Root.h"
#include "ui/UIBaseScreen.h"

#include <cmath>

namespace stage_figure {
namespace {

engine::Transform* Model() {
  Character* c = Character::Instance();
  return c ? c->characterRoot : nullptr;
}

engine::ui::Anchor* AnchorOf(const UIBaseScreen& screen, const char* name) {
  engine::Transform* t = screen.transform()->FindDeep(name);
  return t ? t->gameObject()->GetComponent<engine::ui::Anchor>() : nullptr;
}

}  // namespace

void Enter() {
  if (engine::Transform* m = Model()) {
    m->SetLocalPosition({0.0f, 0.0f, kPreviewDepth});
    m->SetLocalRotation(engine::Euler(0.0f, 180.0f, 0.0f));
  }
}

void Leave() {
  engine::Transform* m = Model();
  if (!m) return;
  m->SetLocalPosition(engine::kZero);
  m->SetLocalRotation(engine::kIdentity);
  if (FigureStyle* s = Style()) s->EndPreview();
}

float Turn(float yaw, float seconds) {
  yaw = std::fmod(yaw + kTurnDegreesPerSecond * seconds, 360.0f);
  if (engine::Transform* m = Model()) m->SetLocalRotation(engine::Euler(0.0f, yaw, 0.0f));
  return yaw;
}

FigureStyle* Style() {
  engine::Transform* m = Model();
  return m ? m->gameObject()->GetComponent<FigureStyle>() : nullptr;
}

void FitLayout(const UIBaseScreen& screen) {
  auto* root = screen.gameObject()->GetComponentInParent<engine::ui::Root>();
  if (!root) return;
  engine::Vec2 size = root->sizeInUnits();
  const bool wide = size.x > 1.1f * size.y;
  // Wide: the runner fills the middle, so the controls go to its right.
  // Tall: the runner is small in the middle; the texts go under the wallet.
  if (engine::ui::Anchor* bottom = AnchorOf(screen, "Bottom")) {
    bottom->side = wide ? engine::ui::Pivot::Right : engine::ui::Pivot::Bottom;
    bottom->offset = wide ? engine::Vec2(-250.0f, -170.0f) : engine::Vec2(0.0f, 0.0f);
  }
  if (engine::ui::Anchor* top = AnchorOf(screen, "Top")) top->offset = {0.0f, wide ? -34.0f : -150.0f};
  // In place before the first touch, not at the next draw.
  root->ApplyAnchors();
}

}  // namespace stage_figure
