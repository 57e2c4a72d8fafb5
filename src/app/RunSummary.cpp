/*
 * Follows each run through the game's events and writes its figures as JSON text. Start subscribes
 * to the events: the start of a run clears the record, pick-ups and death fill it in, and leaving
 * the game prints it through Finish. Distance, score, coins and gems are not recorded here but
 * read from GameStats as the line is built, so they must still hold the run's values then.
 */
#include "app/RunSummary.h"

#include "character/Character.h"
#include "common/EnumNames.h"
#include "engine/Engine.h"
#include "pickups/PickupEvents.h"
#include "pickups/PowerupFigures.h"
#include "run/Game.h"
#include "run/GameStats.h"

#include <cstdio>

namespace {

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative
    // and get dropped as control characters.
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out.push_back(c);
  }
  return out + "\"";
}

const char* DeathKindName(Character::DeathAnimationType t) {
  switch (t) {
    case Character::DeathAnimationType::HitMoving: return "HitMoving";
    case Character::DeathAnimationType::Trigger: return "Trigger";
    case Character::DeathAnimationType::One: return "One";
    case Character::DeathAnimationType::Two: return "Two";
    case Character::DeathAnimationType::Three: return "Three";
  }
  return "";
}

}  // namespace

std::string RunSummary::DiedOf(const std::string& tag, const std::string& colliderName, const std::string& kind) {
  // "Untagged" counts as no tag: with the collider name "beam" the answer is "beam".
  if (!tag.empty() && tag != "Untagged") return tag;
  if (!colliderName.empty()) return colliderName;
  return kind;
}

void RunSummary::Start() {
  Game* game = Game::Instance();
  Character* character = Character::Instance();
  // Without both objects nothing is subscribed, inRun_ stays false and no line is ever printed.
  if (!game || !character) return;
  listeners += Game::OnGameStarted().Add([this] {
    inRun_ = true;
    if (PowerupFigures* f = PowerupFigures::Current()) f->Clear();
    startedAt_ = engine().time().time();
    // Negative means the end has not been seen yet; Finish then falls back to the current time.
    endedAt_ = -1.0f;
    diedOf_ = "none";
    powerups_.clear();
  });
  listeners += PickupEvents::Instance().OnPickedUp.Add([this](PropType kind) {
    // Gems and letters have their own counters; boxes count as power-ups.
    if (inRun_ && kind != PropType::gem && kind != PropType::letters) ++powerups_[std::string(common::EnumName(kind))];
  });
  // The line is printed later, when the game is left, so the end is stamped here. A run from 10 s
  // to 70 s that is left at 75 s reports 60.
  listeners += Game::OnGameEnded().Add([this] { endedAt_ = engine().time().time(); });
  listeners += character->OnDeath.Add([this, character](Character::DeathAnimationType t, const std::string& name) {
    diedOf_ = DiedOf(character->lastHitTag, name, DeathKindName(t));
  });
  listeners += game->IsInGame.OnChange.Add([this](bool inGame) {
    if (!inGame && inRun_) Finish();
  });
}

std::string RunSummary::RunInProgress() const {
  if (!inRun_) return "";
  const GameStats& stats = GameStats::Instance();
  char line[160];
  std::snprintf(line, sizeof line, "run %d still going: %d m, score %d, %.1f s", runs + 1, static_cast<int>(stats.meters),
                stats.score(), engine().time().time() - startedAt_);
  return line;
}

// diedOf goes into the line as it stands, so callers pass finished JSON: a quoted string or null.
std::string RunSummary::RunLine(const char* diedOf, float seconds) const {
  const GameStats& stats = GameStats::Instance();
  std::string taken = "{";
  // The map is sorted by name, which keeps the key order steady between runs. A length above 1
  // means an entry already follows the brace, so a comma is due.
  for (const auto& [name, count] : powerups_)
    taken += (taken.size() > 1 ? "," : "") + JsonString(name) + ":" + std::to_string(count);
  taken += "}";
  char line[640];
  std::snprintf(line, sizeof line,
                "{\"seed\":%llu,\"run\":%d,\"distance_m\":%d,\"score\":%d,\"coins\":%d,\"gems\":%d,\"powerups\":%s,"
                "\"died_of\":%s,\"sim_seconds\":%.2f}",
                static_cast<unsigned long long>(seed), runs + 1, static_cast<int>(stats.meters), stats.score(),
                stats.coins(), stats.gems(), taken.c_str(), diedOf, seconds);
  // Per power-up kind: taken, then ended by its timer, by a request, by a reset, restarted.
  std::string full = line;
  if (PowerupFigures* f = PowerupFigures::Current()) full.insert(full.size() - 1, ",\"powerup_ends\":" + f->ToJson());
  return full;
}

void RunSummary::Print(const std::string& line) const {
  if (print) {
    print(line);
  } else {
    std::printf("%s\n", line.c_str());
    // Piped output is buffered in blocks; the flush lets a watching script see each line at once.
    std::fflush(stdout);
  }
}

void RunSummary::Finish() {
  float end = endedAt_ >= 0.0f ? endedAt_ : engine().time().time();
  Print(RunLine(JsonString(diedOf_).c_str(), end - startedAt_));
  inRun_ = false;
  // Raised only after printing, because RunLine numbers the run as runs + 1: the first run prints
  // 1 while runs is still 0.
  ++runs;
}

void RunSummary::FinishInProgress() {
  if (!inRun_) return;
  Print(RunLine("null", engine().time().time() - startedAt_));
  // Cleared so that leaving the game afterwards does not print the same run again. The run was not
  // finished, so runs stays as it is.
  inRun_ = false;
}
