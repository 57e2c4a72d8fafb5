// Class-wide values the game keeps for one session (run counters, "a video
// took the focus", the one HUD): each engine starts them afresh, so nothing
// carries from one engine to the next (a test to the next, a staged screen
// to the game). Owners register their reset next to the definitions:
//
//   const bool kReset = engine::ResetWithEachEngine([] { Foo::count = 0; });
#pragma once

namespace engine {

using StaticReset = void (*)();
// Always true, so it can initialise a namespace-scope constant.
bool ResetWithEachEngine(StaticReset reset);
// Runs every registered reset; the engine calls it when it is built.
void ResetSessionStatics();

}  // namespace engine
