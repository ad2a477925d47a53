#pragma once
// A small scene with one of every drawable thing (sprite, trail, particles, UI
// images, rounded panels, text in Latin and Japanese, a progress bar), behind
// --demo-scene, for looking at the renderer.
namespace engine {
class Scene;
}

void BuildDemoScene(engine::Scene& scene);
