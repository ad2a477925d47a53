// The input-script command "debugpanel show|hide": asks for the debug panel as
// the settings panel's debug button does, so a headless run can look at it.
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/InputScript.h"
#include "game/core/AppManager.h"
#include "game/core/EventManager.h"

namespace {

using engine::headless::ScriptContext;
using engine::headless::ScriptStep;

class DebugPanelStep : public ScriptStep {
public:
    explicit DebugPanelStep(bool show) : m_show(show) {}

    Result Frame(ScriptContext&) override {
        auto& events = ProjectContext::Installer().m_eventManager;
        if (!events) return Result::Skip;
        if (m_show)
            events->DebugShowRequested.Raise();
        else
            events->DebugHideRequested.Raise();
        return Result::Skip;
    }

private:
    bool m_show;
};

std::unique_ptr<ScriptStep> Parse(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1 || (args[0] != "show" && args[0] != "hide")) {
        error = "debugpanel takes show or hide";
        return nullptr;
    }
    return std::make_unique<DebugPanelStep>(args[0] == "show");
}

const bool kRegistered = [] {
    engine::headless::InputScript::RegisterCommand("debugpanel", Parse);
    return true;
}();

} // namespace
