/*
 * A helmet or theme catalogue that fails to load is just logged and the later steps still run; the
 * skills load before the profile is seeded.
 */
#include "pickups/AttachmentCatalogues.h"

#include "engine/Log.h"
#include "pickups/DoubleSkillData.h"
#include "profile/PlayerInfo.h"
#include "progression/HelmetThemes.h"
#include "progression/Helmets.h"

void LoadAttachmentCatalogues() {
  if (!Helmets::Load()) engine::Log::Error("The helmet catalogue could not be read in full.");
  if (!HelmetThemes::Load()) engine::Log::Error("The helmet theme catalogue could not be read.");
  DoubleSkillData::LoadDoubleSkill();
  DoubleSkillData::SeedProfile(PlayerInfo::Instance());
}
