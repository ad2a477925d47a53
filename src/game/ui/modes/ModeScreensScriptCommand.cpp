// The input-script command "modescreen WHAT": brings up one of the mode screens
// the way the game does, by raising the event it waits for, so a headless run
// (or a tester's script) can look at it without playing up to it.
//
//   modescreen menu | start | popup | challenge | win | timeout | gift | packs |
//              package | comingsoon | rate
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/InputScript.h"
#include "game/core/AppManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/TimeChallengeEvents.h"

namespace {

using engine::headless::ScriptContext;
using engine::headless::ScriptStep;

using Action = void (*)(EventManager&, DataManager&);

const std::map<std::string, Action>& Actions() {
    static const std::map<std::string, Action> actions = {
        {"menu", [](EventManager& e, DataManager&) { e.ChallengeMenuShow.Raise(); }},
        {"start", [](EventManager& e, DataManager&) { e.ShowChallengeStart.Raise(); }},
        {"popup", [](EventManager& e, DataManager&) { e.OfferedChallenge.Raise(); }},
        {"challenge", [](EventManager& e, DataManager& d) {
             // Selecting the challenge hands its levels to the challenge's level supply.
             d.SetCurrentChallengeIndex(d.CurrentChallengeIndex());
             e.SwitchGameMode(GameMode::Challenge);
         }},
        {"win", [](EventManager& e, DataManager&) { e.ChallengeModeEvents->Win(); }},
        {"timeout", [](EventManager& e, DataManager& d) {
             d.SetChallengeTimer(0);
             e.ChallengeModeEvents->UpdateTimer(0);
         }},
        {"gift", [](EventManager& e, DataManager&) {
             e.BonusLevelStarted.Raise();
             e.BonusWinButtonsOn.Raise();
         }},
        {"packs", [](EventManager& e, DataManager&) { e.ShowPacks.Raise(); }},
        {"package", [](EventManager& e, DataManager&) { e.PackageRewarded.Raise(25, true); }},
        {"comingsoon", [](EventManager& e, DataManager&) { e.GameCompleted.Raise(); }},
        {"rate", [](EventManager& e, DataManager&) { e.ShowCustomRateUs.Raise(); }},
    };
    return actions;
}

class ModeScreenStep : public ScriptStep {
public:
    explicit ModeScreenStep(Action action) : m_action(action) {}
    Result Frame(ScriptContext&) override {
        auto& installer = ProjectContext::Installer();
        if (!installer.m_eventManager || !installer.m_dataManager) return Result::Continue; // not started yet
        m_action(*installer.m_eventManager, *installer.m_dataManager);
        return Result::Skip;
    }

private:
    Action m_action;
};

std::unique_ptr<ScriptStep> Parse(const std::vector<std::string>& args, std::string& error) {
    auto it = args.size() == 1 ? Actions().find(args[0]) : Actions().end();
    if (it == Actions().end()) {
        error = "modescreen takes one of menu, start, popup, challenge, win, timeout, gift, packs, package, comingsoon, rate";
        return nullptr;
    }
    return std::make_unique<ModeScreenStep>(it->second);
}

const bool kRegistered = [] {
    engine::headless::InputScript::RegisterCommand("modescreen", Parse);
    return true;
}();

} // namespace
