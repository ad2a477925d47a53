#pragma once
// The player is told when progress cannot be saved (a full disk, a file that
// cannot be written): a red line across the bottom of the screen, above every
// screen, for as long as the progress store keeps changes it could not write.
// It goes when a later write reaches the disk.
#include "engine/SceneObject.h"

namespace engine {
class UiText;
}

class SaveWarning : public engine::Component {
public:
    // The line's key in the string tables ("Progress cannot be saved right now; …").
    static constexpr const char* MessageKey = "save_warning";
    static constexpr int OverlayOrder = 31900; // above every screen, below the frame-time line

    bool Showing() const;

    void Awake() override;
    void LateUpdate() override;

private:
    engine::UiText* m_label = nullptr;
    engine::SceneObject* m_root = nullptr;
};
