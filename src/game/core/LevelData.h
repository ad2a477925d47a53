#pragma once
// The record of the level on the screen, copied by value.
#include <memory>
#include <vector>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class LevelComponent;
namespace Level {
class ILevelConfig;
class SpecialLogic;
} // namespace Level
namespace engine {
class SpriteRenderer;
}

struct LevelData {
    // Reads as null once the picture is destroyed: the record is then empty.
    engine::Ref<engine::SceneObject> baseImage;
    engine::SceneObject* pieceImage = nullptr;
    Level::ILevelConfig* config = nullptr;
    ::LevelComponent* LevelComponent = nullptr;
    Level::SpecialLogic* SpecialLogic = nullptr;
    engine::SpriteRenderer* targetTextureRenderer = nullptr;
    std::shared_ptr<const engine::Image> targetTexture;
    std::shared_ptr<const engine::Image> hardTargetTexture;
    std::vector<engine::SceneObject*> hint;
    int levelNumber = 0;
    float OriginalScale = 1;
    bool Tutorial = false;
    float TutorialSpeed = 1;

    bool IsEmpty() const { return !baseImage || baseImage->IsDestroyed(); }
};
