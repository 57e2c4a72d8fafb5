// The one way a button pays the player for watching an advertisement: check
// the network and the advertising SDK, show the first loaded advertisement
// of the button's order, and pay only when it reports it was watched to its
// end. While it shows, the controller's focus handling stands aside.
#pragma once

#include "services/Ads_Manager.h"

#include <functional>
#include <vector>

namespace engine::ui {
class TouchArea;
}

// True when an advertisement was shown: `reward` or `notPaid` follows once
// it reports. False when nothing was shown (no network, SDK not ready, none
// loaded); then neither is called. Without network the player is told.
// `buttons` (null ones are skipped) take no touch while the advertisement
// shows, so a second press cannot ask again; then each is as it was.
bool RequestVideoReward(const std::vector<Ads_Manager::AdKind>& order, std::function<void()> reward,
                        std::function<void()> notPaid = {}, std::vector<engine::ui::TouchArea*> buttons = {});
