/*
 * Describes a canvas with one label child as template JSON and instantiates it under the parent,
 * so the label is built like any other template. Returns null when instantiation gives no object.
 */
#include "engine/ui/OverlayLabel.h"

#include <nlohmann/json.hpp>

#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/ui/UiText.h"

namespace engine {

UiText* CreateOverlayLabel(SceneObject& parent, const std::string& name, int sortingOrder, nlohmann::json rect,
                           nlohmann::json text) {
    // Set after the caller's fields arrive, so these keys override whatever was passed in.
    rect["type"] = "RectTransform";
    text["type"] = "UiText";
    text["m_raycastTarget"] = false;
    const nlohmann::json overlay = {
        {"name", name},
        {"components",
         {{{"type", "Canvas"}, {"m_renderMode", "overlay"}, {"m_sortingOrder", sortingOrder}},
          {{"type", "RectTransform"}}}},
        {"children", {{{"name", "Label"}, {"components", {rect, text}}}}}};
    SceneObject* root = Template::FromJson(overlay, "")->Instantiate(parent.GetScene(), &parent);
    return root ? root->GetComponentInChildren<UiText>() : nullptr;
}

} // namespace engine
