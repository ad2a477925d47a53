#pragma once
// The shipped home, settings, logo and popup screens over the real SDK, built
// from their templates as the screen manager builds them, with a platform that
// records the web addresses it is asked to open.
#include <string>
#include <vector>

#include "../UiWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TransitionEffect.h"
#include "game/ui/ButtonController.h"
#include "game/publisher/TalloController.h"
#include "game/ui/BaseUiController.h"
#include "game/ui/LocalizationConfig.h"
#include "game/ui/SocialConfig.h"
#include "game/ui/UiConfig.h"
#include "tests/sdk/TalloTestSupport.h"

namespace startscreens {

struct World : uiworld::World {
    // remote: the switches in play; sdk: the SDK's settings (ads ready at once by default).
    explicit World(TalloGameConfig remote = Switches(1, 1),
                   nlohmann::json sdk = tallo_test::QuietSettings()) {
        started = StartSdk(sdk);
        Tallo::SetGameConfigForTesting(remote);
        auto& store = ProjectContext::Store();
        config.m_ui = store.Get<UiConfig>("config/UiConfig.json");
        config.m_localization = store.Get<LocalizationConfig>("config/LocalizationConfig.json");
        config.m_socialConfig = store.Get<SocialConfig>("config/SocialConfig.json");
    }

    static TalloGameConfig Switches(int challenge, int lamp) {
        TalloGameConfig remote;
        remote.gameplay_challenge = challenge;
        remote.gameplay_lamp = lamp;
        return remote;
    }

    void Seconds(double s) { Frames(static_cast<int>(s * 30 + 0.5)); }

    // Shown and drawn (the fade has begun or ended).
    static bool Up(const UI::BaseUiController& s) {
        return s.IsShowed() && s.m_canvasGroup && s.m_canvasGroup->Alpha() > 0;
    }
    static bool Gone(const UI::BaseUiController& s) {
        return !s.IsShowed() && s.m_canvasGroup && s.m_canvasGroup->Alpha() == 0;
    }

    // Usable and drawn in full (its appearance over), as a person sees a button to press.
    static bool Pressable(const ButtonController& button) {
        if (!button.Visible() || !button.Active()) return false;
        for (auto* effect : button.m_buttonEffects)
            if (effect->EffectFactor() < 1.f) return false;
        return true;
    }

    bool started = false;
};

} // namespace startscreens
