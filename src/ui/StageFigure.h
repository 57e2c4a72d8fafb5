// The runner on the menu stage as the character and helmet screens show it:
// a step back so it stands whole between the texts, turning slowly, in the
// look the screen previews; and the screens' controls placed beside it on
// a wide window or under it on a tall one.
#pragma once

class FigureStyle;
class UIBaseScreen;

namespace stage_figure {

constexpr float kTurnDegreesPerSecond = 45.0f;
constexpr float kPreviewDepth = 6.0f;

// The preview begins (facing the camera) or ends (back as the menu stands).
void Enter();
void Leave();
// Turns the figure; returns the new yaw.
float Turn(float yaw, float seconds);
FigureStyle* Style();
// Moves the screen's "Top" and "Bottom" groups for the window's shape.
void FitLayout(const UIBaseScreen& screen);

}  // namespace stage_figure
