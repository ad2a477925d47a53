#pragma once
// Authoring aid for masks: at start, logs every pixel of its sprite's image that
// is neither pure red, green nor blue, with its four channel values.
#include <vector>

#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

class CheckColor : public engine::Component {
public:
    std::shared_ptr<engine::Texture> tex;
    std::vector<engine::Color> targetPixels;
    void Start() override;
};
