// The input-script command "showad rewarded|interstitial [placement]": plays an
// ad as the game would ask for one, once the SDK has it ready, so a headless run
// can look at the overlay. It gives up after ten seconds without an ad.
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/headless/InputScript.h"
#include "sdk/Tallo.h"

namespace {

using engine::headless::ScriptContext;
using engine::headless::ScriptStep;

constexpr double kPatience = 10; // seconds

class ShowAdStep : public ScriptStep {
public:
    ShowAdStep(bool rewarded, std::string placement)
        : m_rewarded(rewarded), m_placement(std::move(placement)) {}

    Result Frame(ScriptContext& ctx) override {
        if (m_since < 0) m_since = ctx.time;
        bool ready = m_rewarded ? Tallo::isRewardedAvailable(m_placement)
                                : Tallo::isInterstitialAvailable(m_placement);
        if (!ready) {
            if (ctx.time - m_since < kPatience) return Result::Continue;
            engine::Log::Warning("showad: no ad was ready for '" + m_placement + "'.");
            return Result::Skip;
        }
        if (m_rewarded)
            Tallo::showRewarded(m_placement, nullptr);
        else
            Tallo::showInterstitial(m_placement, nullptr);
        return Result::Done;
    }

private:
    bool m_rewarded;
    std::string m_placement;
    double m_since = -1;
};

std::unique_ptr<ScriptStep> Parse(const std::vector<std::string>& args, std::string& error) {
    if (args.empty() || args.size() > 2 || (args[0] != "rewarded" && args[0] != "interstitial")) {
        error = "showad takes rewarded or interstitial, and optionally a placement";
        return nullptr;
    }
    return std::make_unique<ShowAdStep>(args[0] == "rewarded", args.size() > 1 ? args[1] : "script");
}

const bool kRegistered = [] {
    engine::headless::InputScript::RegisterCommand("showad", Parse);
    return true;
}();

} // namespace
