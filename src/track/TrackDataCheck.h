// The track's part of --check-data: the catalogue files, the piece files, and
// the whole set of variants (built as the game builds them), with the
// passability proof for every variant and the variant counts.
#pragma once

namespace app {
class DataCheck;
}

void RegisterTrackDataChecks(app::DataCheck& check);
