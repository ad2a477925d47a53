#pragma once
// A pencil sprite that wobbles at the pen while the finger draws on the drawing area.
#include <memory>

#include "engine/Image.h"
#include "engine/SpriteRenderer.h"

class DataManager;
class ConfigManager;

class Pencil : public engine::Component {
public:
    DataManager* m_data = nullptr;
    ConfigManager* m_configManager = nullptr;
    std::shared_ptr<const engine::Image> bluePencil;
    std::shared_ptr<const engine::Image> greenPencil;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    int zRot = 0;   // current tilt, degrees
    int zSpeed = 1; // tilt change per frame

    void ApplyGreenColor();
    void ApplyBlueColor();
    void PencilAnim();

    void Awake() override;
    void Start() override;
    void Update() override;
    // "bluePencil", "greenPencil": image paths as the sprite's "m_image" takes them; "zSpeed".
    void VisitFields(engine::FieldVisitor& v) override;
};
