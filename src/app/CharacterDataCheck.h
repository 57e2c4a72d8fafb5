#pragma once

namespace app {
class DataCheck;
// The characters, their outfits and their looks, read together.
void RegisterCharacterDataChecks(DataCheck& check);
}  // namespace app
