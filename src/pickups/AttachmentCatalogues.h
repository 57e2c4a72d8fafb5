// Start-up of what the attachments and the double skills read: the helmet
// and helmet-theme catalogues, the double-skill catalogue and the player's
// skill list seeded from it. Called once by the scene's start-up.
#pragma once

void LoadAttachmentCatalogues();
