/*
 * Keeps a copy of a stage's view model and switches the marker's own object, its done mark and its
 * connector to match it.
 */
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

void StageItem::VisitFields(engine::FieldVisitor& v) {
    v("m_done", m_done)("m_nextConnector", m_nextConnector);
}

} // namespace UI
