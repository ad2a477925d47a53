/*
 * Reads a popup variant's settings and turns its icon path into an image on request; a path that
 * fails the check is emptied at load, which Icon() answers with null.
 */
#include "game/ui/screens/ConnectionErrorConfig.h"

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "game/ui/TextVisualConfig.h"

void ConnectionErrorConfig::VisitFields(engine::FieldVisitor& v) {
    v("m_headerColor", m_headerColor)("m_headerText", m_headerText)("m_text", m_text)("m_icon", m_icon);
    // One leading slash goes before the check, so "/ui/a.png" is tested and loaded as "ui/a.png".
    if (!m_icon.empty() && m_icon[0] == '/') m_icon.erase(0, 1);
    if (!m_icon.empty() && !engine::Assets::IsSafeRelative(m_icon)) {
        engine::Log::Error("ConnectionErrorConfig: the icon path '" + m_icon + "' is not a safe asset path.");
        m_icon.clear();
    }
    v("m_okButtonColor", m_okButtonColor);
}

std::shared_ptr<const engine::Image> ConnectionErrorConfig::Icon() const {
    return m_icon.empty() ? nullptr : engine::Resources::GetImage(m_icon);
}
