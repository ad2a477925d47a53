#pragma once
// The banner strip along the bottom of the screen, shown while the SDK's banner is.
#include "game/ui/BaseUiController.h"

namespace UI {

class AdBannerUiController : public BaseUiController {
public:
    void SetBannerVisible(bool visible) { SetShown(visible); }
    void Init() override;
};

} // namespace UI
