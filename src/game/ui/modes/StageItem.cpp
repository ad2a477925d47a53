#include "game/ui/modes/StageItem.h"

#include "game/ui/modes/ModesUiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(StageItem);

void StageItem::SetViewModel(const StageViewModel& value) {
    viewModel = value;
    Object().SetActive(value.IsShown());
    UI::SetActive(m_done, value.IsDone());
    UI::SetActive(m_nextConnector, !value.IsLast());
}

void StageItem::Deserialize(const nlohmann::json& j, engine::TemplateContext& ctx) {
    m_done = ObjectField(j, "m_done", ctx);
    m_nextConnector = ObjectField(j, "m_nextConnector", ctx);
}

} // namespace UI
