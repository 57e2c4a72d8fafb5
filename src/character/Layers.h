// The project's physics layers the runner's contact rules read, looked up by
// name once. A layer the project does not name is reported and left at -1,
// which matches nothing.
#pragma once

class Layers {
 public:
  Layers();
  // The shared set, made on first use.
  static Layers& Instance();

  int Default = -1;        // passed-obstacle bookkeeping and grounding triggers
  int HitBounceOnly = -1;  // the runner does not use it
  int KeepOnHelmet = -1;   // colliders the runner ignores
  int _3DGUI = -1, CELEBRATION = -1, _2DGUI = -1, _2DOVERLAY = -1;
  int HIT = -1;               // obstacles (the train probe casts against it)
  int ControllerIgnore = -1;  // the controller's own hits on it are not contacts

 private:
  static int Find(const char* name);
};
