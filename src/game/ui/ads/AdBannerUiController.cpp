/*
 * Hides the strip before registering it, because registration at once applies the presenter's
 * stored banner visibility.
 */
#include "game/ui/ads/AdBannerUiController.h"

#include "engine/Template.h"
#include "game/ui/ads/AdScreensPresenter.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(AdBannerUiController);

void AdBannerUiController::Init() {
    SetInstantlyVisible(false);
    AdScreensPresenter::Installed().Register(*this);
}

} // namespace UI
