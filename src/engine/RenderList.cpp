/*
 * Gathers one frame's meshes in two passes, world renderers seen through the main camera and then
 * UI graphics by canvas, gives each mesh its sort keys, sorts them and moves the commands into the
 * result. Both passes share one running seq, so meshes with otherwise equal keys keep the order in
 * which they were gathered. Without an active, enabled main camera the world pass is skipped and
 * the default clear colour stays, while canvases are still drawn.
 */
#include "engine/RenderList.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

struct Keyed {
    int group;   // 0: world and camera canvases, 1: overlay canvases
    int order;   // sorting order
    int layer;   // 0: world renderer, 1: canvas
    size_t seq;  // hierarchy order
    DrawCommand command;
};

} // namespace

RenderList BuildRenderList(Scene& scene, Vec2 screenSize) {
    RenderList list;
    list.screenSize = screenSize;
    std::vector<Keyed> keyed;
    size_t seq = 0;
    std::vector<Mesh> meshes;

    if (Camera* camera = Camera::Main(); camera && camera->IsActiveAndEnabled()) {
        list.clearColor = camera->backgroundColor;
        RenderView view{camera->WorldToScreenMatrix(), screenSize, camera->PixelsPerUnit()};
        scene.ForEachActive([&](SceneObject& o) {
            if (o.IsDestroyed() || !o.GetComponent<Renderer>()) return; // remembered: most objects have none
            for (auto& c : o.Components()) {
                auto* r = dynamic_cast<Renderer*>(c.get());
                if (!r || !r->Enabled()) continue;
                meshes.clear();
                r->AppendMeshes(view, meshes);
                // One renderer may append several meshes; each takes its own seq, so they are
                // painted in the order appended.
                for (auto& m : meshes) keyed.push_back({0, r->SortingOrder(), 0, seq++, {std::move(m), r->SortingOrder(), &o}});
            }
        });
    }

    for (auto& canvas : CollectCanvases(scene)) {
        bool overlay = canvas.canvas->GetRenderMode() == Canvas::RenderMode::Overlay;
        float scale = canvas.canvas->ScaleFactor();
        for (auto& item : canvas.items) {
            if (item.group.alpha <= 0) continue;
            meshes.clear();
            item.graphic->AppendMeshes({item.group.alpha, scale}, meshes);
            for (auto& m : meshes)
                keyed.push_back({overlay ? 1 : 0, canvas.sortingOrder, 1, seq++,
                                 {std::move(m), canvas.sortingOrder, &item.graphic->Object()}});
        }
    }

    // A sprite at order 5, a camera canvas at 5 and an overlay canvas at -1 compare as (0, 5, 0),
    // (0, 5, 1) and (1, -1, 1) and are painted in that order: the group outweighs the sorting
    // order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.order != b.order) return a.order < b.order;
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.seq < b.seq;
    });
    list.commands.reserve(keyed.size());
    for (auto& k : keyed) list.commands.push_back(std::move(k.command));
    return list;
}

} // namespace engine
