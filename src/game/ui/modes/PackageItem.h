#pragma once
// One package picture: its skin's two halves, and an animation state machine
// that brings it in ("Show", then "SetAvailable"), shows it ready
// ("Available") and opens it ("SetOpen").
//
// Template fields: "m_leftPart", "m_rightPart" ("@path" of images); the
// animator is the one on the same object.
#include <string>

#include "engine/SceneObject.h"

namespace engine {
class Animator;
class UiImage;
} // namespace engine
class ConfigManager;

namespace UI::Elements {

class PackageItem : public engine::Component {
public:
    static constexpr const char* SetAvailable = "SetAvailable";
    static constexpr const char* SetOpen = "SetOpen";
    static constexpr const char* StateShow = "Show";
    static constexpr const char* StateAvailable = "Available";

    ConfigManager* m_configs = nullptr;
    engine::UiImage* m_leftPart = nullptr;
    engine::UiImage* m_rightPart = nullptr;
    engine::Animator* animator = nullptr;

    int SkinIndex() const { return skinIndex; }
    void SetSkinIndex(int value);
    void Show();
    void ShowAvailable();
    void Open();
    void Clear();

    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    int skinIndex = 0;
};

} // namespace UI::Elements
