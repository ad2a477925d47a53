#pragma once
// One variant of the connection popup: the title's look and text key, the body's
// text key, the icon and the OK button's tint.
//
// { "m_headerColor": "config/text/Title.json", "m_headerText": "key", "m_text": "key",
//   "m_icon": "ui/icons/no_connection.png", "m_okButtonColor": [r, g, b, a] }
#include <memory>
#include <string>

#include "engine/ConfigStore.h"
#include "engine/Math.h"

namespace engine {
class Image;
}
class TextVisualConfig;

class ConnectionErrorConfig {
public:
    std::shared_ptr<TextVisualConfig> m_headerColor;
    std::string m_headerText;
    std::string m_text;
    std::string m_icon; // image asset path
    engine::Color m_okButtonColor = engine::Color::White();

    const std::shared_ptr<TextVisualConfig>& HeaderColor() const { return m_headerColor; }
    const std::string& HeaderText() const { return m_headerText; }
    const std::string& Text() const { return m_text; }
    // The icon's image; nothing when it has none or it cannot be read.
    std::shared_ptr<const engine::Image> Icon() const;
    engine::Color OkButtonColor() const { return m_okButtonColor; }

    void VisitFields(engine::FieldVisitor& v);
};
