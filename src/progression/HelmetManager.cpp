/*
 * Answers which helmets are unlocked or listed and which theme slots show, from the catalogues and
 * the player's profile. What it keeps itself is the displayed helmet, a display flag for each of
 * the two slots and the helmets already tried. The flags start from the themes active in the
 * profile, and DisplayCustomSet may then change them until the next reset. Equipping and trying a
 * helmet are passed on to PlayerInfo.
 */
#include "progression/HelmetManager.h"

#include "common/SingleInstance.h"
#include "profile/PlayerInfo.h"
#include "progression/HelmetThemes.h"

HelmetManager& HelmetManager::Instance() {
  HelmetManager& m = common::Service<HelmetManager>();
  m.EnsureInitialized();
  return m;
}

void HelmetManager::EnsureInitialized() {
  if (initialized_) return;
  // Set before the reset, so a nested call to Instance during it would not start the set-up again.
  initialized_ = true;
  ResetDisplayedCustomSets(CurrentlyEquippedHelmet());
}

bool HelmetManager::isHelmetUnlocked(HelmType helmType) const {
  const Helmets::Helm* helm = Helmets::Instance().Find(helmType);
  // A helmet missing from the catalogue is still unlocked if the profile says so.
  if (helm && helm->unlockType == Helmets::UnlockType::alwaysUnlocked) return true;
  return PlayerInfo::Instance().IsHelmetUnlocked(helmType);
}

bool HelmetManager::isHelmActive(HelmType helmType) const {
  const Helmets::Helm* helm = Helmets::Instance().Find(helmType);
  return helm && helm->unlockType != Helmets::UnlockType::hiddenUntillUnlocked;
}

HelmetManager::HelmType HelmetManager::CurrentlyEquippedHelmet() const { return PlayerInfo::Instance().currentHelmet(); }

void HelmetManager::ChangedDisplayedHelmet(HelmType newHelm) {
  currentlyDisplayedHelmet = newHelm;
  ResetDisplayedCustomSets(newHelm);
  // Raised last, so that listeners find the new helmet and its flags in place.
  OnDisplayedHelmetChange.Raise(newHelm);
}

void HelmetManager::ResetDisplayedCustomSets(HelmType newHelm) {
  bool themed = HelmetThemes::Instance().DoesHelmHaveThemes(newHelm);
  for (int i = 0; i < 2; ++i) displayUserSets[i] = themed && IsThemeActiveForUIIndex(newHelm, i);
}

bool HelmetManager::IsThemeActiveForUIIndex(HelmType helm, int uiIndex) const {
  const HelmetThemes& themes = HelmetThemes::Instance();
  auto it = themes.helmetThemes.find(helm);
  if (it == themes.helmetThemes.end()) return false;
  // The slot is matched by the theme's uiOrder, not by its position in the list.
  for (const HelmetThemes::HelmetTheme& t : it->second)
    if (static_cast<int>(t.uiOrder) == uiIndex) return PlayerInfo::Instance().HelmetUserData().IsThemeActive(helm, t.identifier);
  return false;
}

void HelmetManager::DisplayCustomSet(int themeIndex, bool display) {
  if (themeIndex >= 0 && themeIndex < 2) displayUserSets[themeIndex] = display;
}

bool HelmetManager::ShouldCustomSetBeDisplayed(int themeIndex) const {
  return themeIndex >= 0 && themeIndex < 2 && displayUserSets[themeIndex];
}

void HelmetManager::EquipHelmet(HelmType helmet) {
  PlayerInfo& profile = PlayerInfo::Instance();
  if (profile.chosenHelmet() == helmet) return;
  // Recorded before the new helmet is set, while chosenHelmet still gives the old one.
  profile.SetPreviousHelmet(profile.chosenHelmet());
  profile.SetCurrentHelmet(helmet);
}

bool HelmetManager::CanTry(HelmType helmet) const {
  PlayerInfo& profile = PlayerInfo::Instance();
  if (helmet == HelmType::normal || helmet == HelmType::notset || isHelmetUnlocked(helmet)) return false;
  return !profile.isTryingHelmet() && !tried_.count(helmet) && profile.GetUpgradeAmount(PropType::helmet) >= 1;
}

void HelmetManager::TryForOneRun(HelmType helmet) {
  if (!CanTry(helmet)) return;
  // Remembered in memory only; this entry is what makes CanTry refuse the helmet from now on.
  tried_.insert(helmet);
  PlayerInfo::Instance().TryHelmet(helmet);
}
