// The helmet screen's state: which helmet it shows and which of its themes
// show on it.
#pragma once

#include "engine/Event.h"
#include "progression/Helmets.h"

#include <set>

class HelmetManager {
 public:
  using HelmType = Helmets::HelmType;
  static HelmetManager& Instance();

  bool isHelmetUnlocked(HelmType helmType) const;
  // Listed on the helmet screen (not hidden until unlocked).
  bool isHelmActive(HelmType helmType) const;
  HelmType CurrentlyEquippedHelmet() const;
  HelmType CurrentlyDisplayedHelmet() const { return currentlyDisplayedHelmet; }
  void ChangedDisplayedHelmet(HelmType newHelm);
  void ResetDisplayedCustomSets(HelmType newHelm);
  bool IsThemeActiveForUIIndex(HelmType helm, int uiIndex) const;
  bool IsCustomSetEquippedForHelm(HelmType helmType, int themeIndex) const { return IsThemeActiveForUIIndex(helmType, themeIndex); }
  void DisplayCustomSet(int themeIndex, bool display);
  bool ShouldCustomSetBeDisplayed(int themeIndex) const;
  // Wears the helmet from the next run on.
  void EquipHelmet(HelmType helmet);
  // A helmet the player does not own may be worn for one run, once a session
  // each: helmets change how a run plays, so a try that came back every run
  // would give the helmet away. Only with one in stock, which the run needs
  // to put it on at all.
  bool CanTry(HelmType helmet) const;
  // The next run wears it; leaving that run gives the chosen one back.
  void TryForOneRun(HelmType helmet);

  HelmType currentlyDisplayedHelmet = HelmType::notset;
  bool displayUserSets[2] = {false, false};
  engine::Event<HelmType> OnDisplayedHelmetChange;

 private:
  bool initialized_ = false;
  std::set<HelmType> tried_;
  void EnsureInitialized();
};
