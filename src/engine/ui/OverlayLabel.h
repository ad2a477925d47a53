#pragma once
// One text label on a canvas of its own, drawn over every screen at the given
// sorting order and never taking a click; made a child of `parent`.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SceneObject;
class UiText;

// `rect` and `text` are the label's RectTransform and UiText fields (types added here).
UiText* CreateOverlayLabel(SceneObject& parent, const std::string& name, int sortingOrder, nlohmann::json rect,
                           nlohmann::json text);

} // namespace engine
