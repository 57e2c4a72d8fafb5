// How a character and outfit look on the articulated runner figure: the
// colours of its parts, its hair, hat and extra, and its proportions. The
// looks are content ("Characters/looks": per character a look, and per
// outfit what it changes); the front end draws whatever look the figure's
// FigureStyle holds.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "progression/Characters.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

enum class FigureHair { Short, Long, Ponytail, Spiky, Bun, Bald };
enum class FigureHat { None, Cap, HardHat, Beanie, Hood, Cowboy, Headband };
enum class FigureExtra { None, Backpack, Scarf, Cape };

// A helmet on the figure's head: the shape of its model, its shell, its trim
// and whatever on it gives light; a worn theme repaints it and adds a mark.
enum class FigureHelm { None, HardHat, Miner, Climber, Ranger, Frost, Lantern, Rocket, Glider, Spring, Turbo, Ghost, Antler, Crystal };
enum class FigureHelmMark { None, Stripe, Crest, Studs };
struct FigureHelmet {
  FigureHelm shape = FigureHelm::None;
  engine::Color shell{1.0f, 0.82f, 0.1f, 1.0f};
  engine::Color trim{0.95f, 0.95f, 0.95f, 1.0f};
  engine::Color glow{1.0f, 0.95f, 0.7f, 1.0f};
  FigureHelmMark mark = FigureHelmMark::None;
  engine::Color markColor{0.85f, 0.17f, 0.12f, 1.0f};
  bool operator==(const FigureHelmet&) const = default;
};

struct FigureLook {
  engine::Color skin{0.96f, 0.76f, 0.6f, 1.0f};
  engine::Color hair{0.54f, 0.23f, 0.07f, 1.0f};
  engine::Color shirt{0.94f, 0.45f, 0.13f, 1.0f};
  engine::Color pants{0.18f, 0.26f, 0.56f, 1.0f};
  engine::Color shoes{0.95f, 0.95f, 0.95f, 1.0f};
  engine::Color accent{0.85f, 0.17f, 0.12f, 1.0f};  // hat, headband, scarf, cape, pack
  FigureHair hairStyle = FigureHair::Short;
  FigureHat hat = FigureHat::Cap;
  FigureExtra extra = FigureExtra::None;
  // Scales against the plain figure (1 = as drawn before looks existed).
  float head = 1.0f, torso = 1.0f, limbs = 1.0f, legs = 1.0f, height = 1.0f;
  // Worn over the hair instead of the hat while shape is not None.
  FigureHelmet helmet;
  bool operator==(const FigureLook&) const = default;
};

// Reads a look's members over `base`; false with the reason for a bad member.
bool ReadFigureLook(const std::string& jsonObjectText, FigureLook& base, std::string& error);

class CharacterLooks {
 public:
  static constexpr const char* kResource = "Characters/looks";
  static CharacterLooks& Instance();

  bool LoadFile(const engine::Resources& resources);
  // Problems go into the list; what could be read is kept.
  bool LoadText(const std::string& text, std::vector<std::string>* problems = nullptr);

  // The character in that outfit; the character's own look for an outfit it
  // lacks, and the plain figure for a character without a look.
  FigureLook LookFor(Characters::CharacterType character, int outfit) const;
  size_t OutfitCount(Characters::CharacterType character) const;

 private:
  struct Entry {
    FigureLook look;
    std::vector<FigureLook> outfits;  // outfit i is entry i - 1
  };
  std::map<Characters::CharacterType, Entry> looks_;
};

// How each helmet model and each theme part looks on the figure; content
// ("Characters/helmlooks": "models" by model name, "themes" by theme part).
class HelmetLooks {
 public:
  static constexpr const char* kResource = "Characters/helmlooks";
  static HelmetLooks& Instance();

  bool LoadFile(const engine::Resources& resources);
  bool LoadText(const std::string& text, std::vector<std::string>* problems = nullptr);
  bool HasModel(const std::string& model) const { return models_.count(model) != 0; }
  bool HasTheme(const std::string& part) const { return themes_.count(part) != 0; }
  // The model's look with the worn theme parts laid over it in order; a part
  // without a look changes nothing, a model without one is a plain hard hat.
  FigureHelmet LookFor(const std::string& model, const std::vector<std::string>& parts) const;

 private:
  struct ThemeLook {
    std::optional<engine::Color> shell, trim, glow, markColor;
    std::optional<FigureHelmMark> mark;
  };
  std::map<std::string, FigureHelmet> models_;
  std::map<std::string, ThemeLook> themes_;
};

// The look the figure on this object draws. It follows the profile's chosen
// character and outfit, unless a screen shows another for a preview.
class FigureStyle : public engine::Component {
 public:
  FigureStyle() { SetTicks(true, false); }
  FigureLook look;
  void Update() override;
  void Preview(Characters::CharacterType character, int outfit);
  void EndPreview() {
    preview_.reset();
    helmet_.reset();
    stale_ = true;
  }
  // The helmet screen shows a helmet on the figure.
  void PreviewHelmet(const FigureHelmet& helmet) {
    helmet_ = helmet;
    stale_ = true;
  }
  // The helmet worn in a run; nullopt when it comes off.
  void Wear(const std::optional<FigureHelmet>& helmet) {
    worn_ = helmet;
    stale_ = true;
  }
  bool previewing() const { return preview_.has_value(); }
  // Shows the choice now rather than at the next frame.
  void Sync();

 private:
  std::optional<std::pair<Characters::CharacterType, int>> preview_;
  std::optional<std::pair<Characters::CharacterType, int>> shown_;
  std::optional<FigureHelmet> helmet_;  // a screen's preview, over the worn one
  std::optional<FigureHelmet> worn_;
  bool stale_ = true;
};
