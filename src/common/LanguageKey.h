// Keys of the texts a player reads. The names are also the keys of the
// string tables ("Text/Strings/English") and of the catalogues that refer to
// texts, so they are written exactly as the data uses them. Later work adds
// keys to this list.
#pragma once

#include "common/ProgressionLanguageKeys.h"

#include <string>
#include <string_view>

namespace common {

// The list applies a macro X to each name, so one entry here yields both the enumerator and its
// string. None must stay first: it takes value 0, and Strings::Check starts at 1 to skip it. Each
// line but the last ends in a backslash; without one the list stops there, and a // comment would
// swallow the names after it, because lines are joined before comments are removed. A name must be
// a valid identifier and appear once across both lists, as a repeated enumerator does not compile.
// A new key needs a text too, or Strings::Check reports it.
#define RUNNER_LANGUAGE_KEYS(X) \
  X(None)                       \
  X(GameTitle)                  \
  X(Play)                       \
  X(Paused)                     \
  X(Resume)                     \
  X(Restart)                    \
  X(Quit)                       \
  X(Settings)                   \
  X(Sound)                      \
  X(On)                         \
  X(Off)                        \
  X(Score)                      \
  X(BestScore)                  \
  X(Coins)                      \
  X(Gems)                       \
  X(Meters)                     \
  X(Loading)                    \
  X(Distance)                   \
  X(Time)                       \
  X(Close)                      \
  X(Ok)                         \
  X(Get)                        \
  X(Collect)                    \
  X(Menu)                       \
  X(PlayAgain)                  \
  X(GameOver)                   \
  X(NewBest)                    \
  X(DoubleCoins)                \
  X(Missions)                   \
  X(ScoreMultiplier)            \
  X(Watch)                      \
  X(SaveMeUseGems)              \
  X(YouHave)                    \
  X(NoThanks)                   \
  X(YouGot)                     \
  X(TiltToSteer)                \
  X(SwipeHint)                  \
  X(Later)                      \
  X(QuitAsk)                    \
  X(Stay)                       \
  X(TutorialChangeLane)         \
  X(TutorialJump)               \
  X(TutorialRoll)               \
  X(TutorialTurn)               \
  X(TutorialSkill)              \
  X(TutorialEnd)                \
  X(RateTitle)                  \
  X(RateText)                   \
  X(SAVE_ME_POPUP_BUTTON_LABEL) \
  X(INGAME_UI_COUNTDOWN_STARTING) \
  X(INGAME_UI_HIGHSCORE)        \
  X(BRAG_CELEBRATION_NEW_HIGHSCORE) \
  X(NotEnoughKeys)              \
  X(NetworkError)               \
  X(FreeCoinsRewardMessage)     \
  X(FreeGemsRewardMessage)      \
  X(SlideInRanking)             \
  X(SlideInMission)             \
  X(SlideInMissionSet)          \
  X(SlideInLetter)              \
  X(SlideInDailyWord)           \
  X(SlideInUnlock)              \
  X(SlideInReward)              \
  X(SlideInBrag)                \
  X(SlideInAchievement)         \
  X(ProgressNotSaved) \
  X(UpgradeDoubleScore) \
  X(UpgradeDoubleScoreDesc) \
  X(UpgradeMagnet) \
  X(UpgradeMagnetDesc) \
  X(UpgradeJetpack) \
  X(UpgradeJetpackDesc) \
  X(UpgradeShield) \
  X(UpgradeShieldDesc) \
  X(UpgradeHeadStart) \
  X(UpgradeHeadStartDesc) \
  X(UpgradeMysteryBox) \
  X(UpgradeMysteryBoxDesc) \
  X(UpgradeHelmet) \
  X(UpgradeHelmetDesc) \
  X(UpgradeLetters) \
  X(UpgradeLettersDesc) \
  X(UpgradeScoreBooster) \
  X(UpgradeScoreBoosterDesc) \
  X(UpgradeGem) \
  X(UpgradeGemDesc) \
  X(UpgradeSprint) \
  X(UpgradeSprintDesc) \
  X(UpgradeSkillCharge) \
  X(UpgradeSkillChargeDesc) \
  X(HelmNormal) \
  X(HelmNormalDesc) \
  X(HelmMiner) \
  X(HelmMinerDesc) \
  X(HelmClimber) \
  X(HelmClimberDesc) \
  X(HelmRanger) \
  X(HelmRangerDesc) \
  X(HelmFrost) \
  X(HelmFrostDesc) \
  X(HelmLantern) \
  X(HelmLanternDesc) \
  X(HelmRocket) \
  X(HelmRocketDesc) \
  X(HelmGlider) \
  X(HelmGliderDesc) \
  X(HelmSpring) \
  X(HelmSpringDesc) \
  X(HelmTurbo) \
  X(HelmTurboDesc) \
  X(HelmGhost) \
  X(HelmGhostDesc) \
  X(HelmAntler) \
  X(HelmAntlerDesc) \
  X(HelmCrystal) \
  X(HelmCrystalDesc) \
  X(HelmPowerJumper) \
  X(HelmPowerLowrider) \
  X(HelmPowerHighSpeed) \
  X(HelmPowerSpeed) \
  X(HelmPowerDoubleJump) \
  X(HelmPowerGlider) \
  X(HelmPowerTeleport) \
  X(HelmPowerVanity)            \
  X(Skills) \
  X(ChooseSkill) \
  X(UseSkill) \
  X(SkillChosen) \
  X(SkillHint) \
  X(OutfitTitleDefault) \
  X(OutfitUnlockDefault) \
  X(PowerupSprint) \
  X(PowerupShield) \
  X(PowerupMagnet) \
  X(PowerupDoubleScore) \
  X(PowerupSkill) \
  X(PowerupMysteryBox) \
  X(PowerupMysteryBoxDescription) \
  X(PowerupScoreBooster) \
  X(PowerupHeadStart) \
  X(PowerupHelmet) \
  X(CharRowan) \
  X(CharMaple) \
  X(CharFlint) \
  X(CharJuniper) \
  X(CharBasalt) \
  X(CharAspen) \
  X(CharCinder) \
  X(CharWillow) \
  X(CharQuarry) \
  X(CharBirch) \
  X(CharSleet) \
  X(CharHazel) \
  X(CharEmber) \
  X(OutfitOwnLook) \
  X(OutfitTrail) \
  X(OutfitNight) \
  X(OutfitFrost) \
  X(OutfitGold) \
  X(OutfitCanopy) \
  X(OutfitEmberglow) \
  X(OutfitStorm) \
  X(UnlockWithCoins) \
  X(UnlockWithGems) \
  X(UnlockWithTokens) \
  X(CharactersTitle) \
  X(HelmetsTitle) \
  X(ShopTitle) \
  X(Buy) \
  X(Select) \
  X(Selected) \
  X(TryIt) \
  X(Locked) \
  X(FreeByVideo) \
  X(Owned) \
  X(Equip) \
  X(Equipped) \
  X(NotEnoughCoinsTitle) \
  X(NotEnoughGemsTitle) \
  X(NotEnoughCurrencyText) \
  X(QuickCoinsTitle) \
  X(QuickCoinsText) \
  X(UPGRADES_TITLE) \
  X(UPGRADES_DESCRIPTION) \
  X(UPGRADE_SCREEN_SINGLE_USE) \
  X(PROP_DESCRIPTION) \
  X(UPGRADES_HELPER_MYSTERY_BOX) \
  X(UPGRADES_HELPER_YOU_HAVE) \
  X(MaxLevel) \
  X(FreeUpgrade) \
  X(HelmDescription) \
  X(OutfitNeedsRunner) \
  X(CharacterUnlocked) \
  X(OutfitUnlocked) \
  X(WatchVideoTitle) \
  X(WatchVideoText) \
  X(RewardCoins)                \
  X(RewardGems)                 \
  X(RewardPowerup)              \
  X(RewardCharacter)            \
  X(MissionCollectCoins)        \
  X(MissionJump)                \
  X(MissionRoll)                \
  X(DailyWordTimer)             \
  X(RankLoading)                \
  X(RankNetError)               \
  X(RankTimeLeft)

// Values count up from 0 in list order: None is 0, GameTitle 1, Play 2, and the progression names
// carry on after RankTimeLeft. Count comes last, so it equals the number of keys; it sizes the
// name table and the arrays in Strings and is not a key itself. Inserting or moving a name
// renumbers everything behind it, so data has to refer to a text by its name, which stays the
// same, and not by its number.
enum class LanguageKey {
#define RUNNER_LANGUAGE_KEY_ENUM(name) name,
  // The helper writes each name with a comma after it, so the two lists join into one sequence
  // that Count can close. LanguageKey.cpp has to expand the lists in this same order, because its
  // table is indexed by these values and its size check compares only the totals.
  RUNNER_LANGUAGE_KEYS(RUNNER_LANGUAGE_KEY_ENUM)
  RUNNER_PROGRESSION_LANGUAGE_KEYS(RUNNER_LANGUAGE_KEY_ENUM)
#undef RUNNER_LANGUAGE_KEY_ENUM
      Count
};

// Reads the name table by value, so it takes constant time, while the reverse lookup compares the
// names one by one, with case significant. The result is a string literal: it is never null, stays
// valid for the whole program and must not be freed. Count and any other value outside the list
// give "None", the same text as the real None key.
const char* LanguageKeyName(LanguageKey key);
// False for a name that is not a key.
bool LanguageKeyFromName(std::string_view name, LanguageKey& out);

}  // namespace common
