// The data check's rules for the helmet catalogues and the double skills.
#pragma once

namespace app {
class DataCheck;
void RegisterAttachmentDataChecks(DataCheck& check);
}  // namespace app
