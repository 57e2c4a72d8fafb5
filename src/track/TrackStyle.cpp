/*
 * Builds one constant style per real environment from packed RGB numbers, and derives the material
 * names from each style's prefix. StyleFor hands out references to these constants, so callers
 * share them and need not copy. RegisterTrackMaterials walks the same styles to set up an opaque
 * and a fading material for each part, appended to two lists that run in step.
 */
#include "track/TrackStyle.h"

namespace {

// Takes 0xRRGGBB and scales each byte to 0 to 1 with full alpha: 0x4a3b30 has the bytes 74, 59 and
// 48, giving about 0.29, 0.23 and 0.19.
engine::Color Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

// The colours are plain unsigned arguments told apart by position alone, so two swapped in a call
// still compile. Keep the calls below in this order.
TrackStyle Make(EnvType env, const char* prefix, const char* fall, unsigned ground, unsigned lane, unsigned verge,
                unsigned obstacle, unsigned beam, unsigned train, unsigned trim, unsigned wall, unsigned hazard,
                unsigned scenery, unsigned foliage, unsigned accent, unsigned water, bool rails) {
  TrackStyle s;
  s.env = env;
  s.prefix = prefix;
  s.fallName = fall;
  s.ground = Hex(ground);
  s.lane = Hex(lane);
  s.verge = Hex(verge);
  s.obstacle = Hex(obstacle);
  s.beam = Hex(beam);
  s.train = Hex(train);
  s.trainTrim = Hex(trim);
  s.wall = Hex(wall);
  s.hazard = Hex(hazard);
  s.scenery = Hex(scenery);
  s.foliage = Hex(foliage);
  s.accent = Hex(accent);
  s.water = Hex(water);
  s.rails = rails;
  return s;
}

// The styles hold strings and are built during static initialization, so StyleFor must not be
// called from static initializers in other source files.
const TrackStyle kMine = Make(EnvType::Mine, "Mine", "fallInMine", 0x4a3b30, 0x8c8c8c, 0x2f2a26, 0x8b5a2b, 0x6b4423,
                              0x5a5048, 0xc8a03a, 0x3b332c, 0xff6a1a, 0x6e4b2a, 0x3a3632, 0xffc95a, 0x120d0a, true);
const TrackStyle kRock = Make(EnvType::Rock, "Rock", "fall", 0xb5653b, 0xd08a5a, 0x8f4a2b, 0x9a6b45, 0x7a4a2a, 0x6b7f8f,
                              0xe0c070, 0x9c5533, 0xe24a2a, 0xa04a2a, 0x6f8f3a, 0xf0d080, 0x2a1a12, true);
const TrackStyle kForest = Make(EnvType::Forest, "Forest", "fallIntoWater", 0x7a6a3e, 0x9a8050, 0x3e7d32, 0x6b4a2b,
                                0x5b3a1e, 0xa83232, 0xf0e0a0, 0x707070, 0xd04020, 0x5b3a1e, 0x2e6b2a, 0xf2d04a,
                                0x2f6f9f, true);
const TrackStyle kSnow = Make(EnvType::Snow, "Snow", "fall", 0xe8eef5, 0xc6d3e0, 0xf7fbff, 0xb0c4de, 0x7fa9cf, 0xc0392b,
                              0xf5f5f5, 0xaee3ff, 0x3fa0ff, 0x5b4636, 0x2f5d4a, 0xff5a5a, 0x6fb6e0, true);

}  // namespace

const TrackStyle& StyleFor(EnvType env) {
  switch (env) {
    case EnvType::Mine: return kMine;
    case EnvType::Rock: return kRock;
    case EnvType::Forest: return kForest;
    case EnvType::Snow: return kSnow;
    // None has no look of its own and borrows the forest's, as does a value outside the
    // enumeration after the switch.
    case EnvType::None: return kForest;
  }
  return kForest;
}

void RegisterTrackMaterials(engine::MaterialLibrary& library, std::vector<engine::Material*>& opaque,
                            std::vector<engine::Material*>& fading) {
  // Entry i of fading is the twin of entry i of opaque. Four styles with ten parts add 40 entries
  // to each list, so index 11 is the Rock style's "Lane". The lists are appended to and not
  // cleared first.
  for (EnvType env : {EnvType::Mine, EnvType::Rock, EnvType::Forest, EnvType::Snow}) {
    const TrackStyle& s = StyleFor(env);
    for (const char* part : kTrackMaterialParts) {
      // Renderers carry the colour; the material says opaque or fading.
      engine::Material* m = library.Get(s.Material(part));
      m->color = {1.0f, 1.0f, 1.0f, 1.0f};
      m->transparent = false;
      engine::Material* f = library.Get(s.Material(part) + "_fadeout");
      f->color = {1.0f, 1.0f, 1.0f, 0.45f};
      f->transparent = true;
      f->floats["_Fade"] = 1.0f;
      opaque.push_back(m);
      fading.push_back(f);
    }
  }
}
