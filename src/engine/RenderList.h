#pragma once
// One frame's drawing, independent of the backend: every visible renderer and
// UI graphic as meshes in screen pixels, in the order they are painted.
//
// Order: world renderers (through the main camera) and camera-mode canvases sort
// together by sorting order - on equal orders world renderers first, then
// hierarchy order; overlay canvases follow, by their sorting order.
#include <vector>

#include "engine/Renderer.h"

namespace engine {

struct DrawCommand {
    Mesh mesh;
    int sortingOrder = 0;
    const SceneObject* source = nullptr; // the object that drew it
};

struct RenderList {
    Vec2 screenSize{1080, 1920};
    Color clearColor{0, 0, 0, 1};
    std::vector<DrawCommand> commands;
};

RenderList BuildRenderList(Scene& scene, Vec2 screenSize);

} // namespace engine
