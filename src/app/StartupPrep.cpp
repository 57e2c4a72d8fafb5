#include "app/StartupPrep.h"

#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/WorkerThreads.h"
#include "engine/ui/Font.h"
#include "engine/ui/Template.h"
#include "profile/PlayerInfo.h"
#include "progression/HttpFormPost.h"
#include "track/PieceLibrary.h"

#include <set>
#include <thread>

namespace app {
namespace {
struct LibraryInit {
  std::thread thread;
  ~LibraryInit() {
    if (thread.joinable()) thread.join();
  }
};
}  // namespace

void BeginPreparing(engine::Engine& engine) {
  // Set up here, beside the scene's building, or the daily word's first
  // post would do it in the first frame.
  engine.Service<LibraryInit>().thread = engine::StartWorker(&dailyword::HttpFormPost::InitLibrary);
  engine::ui::Templates::ReadAhead(engine, "Prefabs");
  PieceLibrary::ReadAhead(engine);
  std::set<uint32_t> glyphs;
  for (uint32_t c = 32; c < 127; ++c) glyphs.insert(c);
  auto add = [&glyphs](const std::string& text) {
    for (uint32_t c : engine::ui::DecodeUtf8(text))
      if (c >= 32) glyphs.insert(c);
  };
  for (const std::string& text : engine.Service<common::Strings>().texts()) add(text);
  // Text the profile brought from outside: the names of the week's best runs
  // and today's word.
  PlayerInfo& profile = PlayerInfo::Instance();
  add(profile.TopRunData().playerName);
  for (const TopRun& run : profile.pendingTopRun()) add(run.playerName);
  add(profile.dailyWord());
  engine.Service<engine::ui::FontLibrary>().BakeAhead(engine, {glyphs.begin(), glyphs.end()});
}

void FinishPreparing(engine::Engine& engine) {
  if (engine.HasService<LibraryInit>() && engine.Service<LibraryInit>().thread.joinable())
    engine.Service<LibraryInit>().thread.join();
  engine::ui::Templates::FinishReadingAhead(engine);
  engine.Service<engine::ui::FontLibrary>().FinishBaking();
}

}  // namespace app
