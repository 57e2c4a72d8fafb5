/*
 * Fills the layer numbers through one lookup helper, run by the constructor when the shared object
 * is made.
 */
#include "character/Layers.h"

#include "common/SingleInstance.h"
#include "engine/Log.h"
#include "engine/physics/Layers.h"

#include <string>

// Names that begin with a digit get a leading underscore as members; the quoted spelling is what
// must match.
Layers::Layers()
    : Default(Find("Default")),
      HitBounceOnly(Find("HitBounceOnly")),
      KeepOnHelmet(Find("KeepOnHelmet")),
      _3DGUI(Find("3DGUI")),
      CELEBRATION(Find("CELEBRATION")),
      _2DGUI(Find("2DGUI")),
      _2DOVERLAY(Find("2DOVERLAY")),
      HIT(Find("Hit")),
      ControllerIgnore(Find("ControllerIgnore")) {}

Layers& Layers::Instance() { return common::Service<Layers>(); }

int Layers::Find(const char* name) {
  int layer = engine::LayerMask::NameToLayer(name);
  if (layer < 0) engine::Log::Error(std::string("Could not find layer '") + name + "'.");
  return layer;
}
