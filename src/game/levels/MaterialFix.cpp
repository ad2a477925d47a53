/*
 * Looks up each material of a started level's picture by name in an index built by Init and puts
 * the configured instance in its place. Inject and VisitFields must run before Init, which reads
 * the material list and subscribes FixLevel to the start events of both modes.
 */
#include "game/levels/MaterialFix.h"

#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"

void MaterialFix::VisitFields(engine::FieldVisitor& v) {
    v("m_replaceOnce", m_replaceOnce);
    m_materials.clear();
    v("m_materials", m_materials);
}

void MaterialFix::Init() {
    materialsByName.clear();
    for (const auto& m : m_materials)
        if (m) materialsByName[m->name] = m; // a later one of the same name wins
    m_events->NormalGameEvents->OnLevelStarted.Subscribe(this, &MaterialFix::FixLevel);
    m_events->ChallengeGameEvents->OnLevelStarted.Subscribe(this, &MaterialFix::FixLevel);
}

void MaterialFix::FixLevel() {
    auto level = m_data->CurrentLevel();
    if (!level.IsEmpty()) {
        std::vector<engine::SpriteRenderer*> renderers;
        level.baseImage->GetComponentsInChildren(renderers); // inactive ones too
        for (auto* r : renderers) {
            const auto& material = r->SharedMaterial();
            if (!material) continue; // nothing to swap
            auto it = materialsByName.find(material->name);
            // A material without a configured namesake is logged and stays on its renderer; the
            // other renderers are still handled.
            if (it == materialsByName.end() || !it->second) {
                engine::Log::Error("Could not find material instance for " + material->name);
                continue;
            }
            r->SetSharedMaterial(it->second);
        }
    }
    // Reached for an empty level record too, so the first start event in either mode ends both
    // subscriptions.
    if (m_replaceOnce) Unsubscribe();
}

void MaterialFix::Unsubscribe() {
    m_events->NormalGameEvents->OnLevelStarted.Unsubscribe(this, &MaterialFix::FixLevel);
    m_events->ChallengeGameEvents->OnLevelStarted.Unsubscribe(this, &MaterialFix::FixLevel);
}

void MaterialFix::Inject(engine::Container& c) {
    m_events = c.Resolve<EventManager>();
    m_data = c.Resolve<DataManager>();
}
