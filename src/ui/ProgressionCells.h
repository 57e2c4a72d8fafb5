// How achievement cells and weekly slots draw one record: texts, progress,
// the reward picture and which of progress, collect button and done mark show.
#pragma once

#include "progression/Achieves.h"

namespace engine {
class Transform;
}

namespace ui {

void DrawAchieveRecord(engine::Transform* cell, const Achieves& record);

}  // namespace ui
