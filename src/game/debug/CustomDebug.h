#pragma once
// Authored debug settings a tester can put on a scene object: a picture index
// and a level to try. Nothing reads them; they travel with the scene.
//
// Template fields: "imageIndex", "debugLevel" (a LocalLevelConfig asset path).
#include <memory>

#include "engine/SceneObject.h"

namespace Level {
class LevelConfigBase;
}

class CustomDebug : public engine::Component {
public:
    int imageIndex = 0;
    std::shared_ptr<Level::LevelConfigBase> debugLevel;

    void VisitFields(engine::FieldVisitor& v) override;
};
