// Keys of the texts a player reads. The names are also the keys of the
// string tables ("Text/Strings/English") and of the catalogues that refer to
// texts, so they are written exactly as the data uses them. Later work adds
// keys to this list.
#pragma once

#include <string>
#include <string_view>

namespace common {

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

enum class LanguageKey {
#define RUNNER_LANGUAGE_KEY_ENUM(name) name,
  RUNNER_LANGUAGE_KEYS(RUNNER_LANGUAGE_KEY_ENUM)
#undef RUNNER_LANGUAGE_KEY_ENUM
      Count
};

const char* LanguageKeyName(LanguageKey key);
// False for a name that is not a key.
bool LanguageKeyFromName(std::string_view name, LanguageKey& out);

}  // namespace common
