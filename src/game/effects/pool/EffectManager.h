#pragma once
// Pools of ready effect instances, one per effect name and place. A play request
// takes a free instance, or creates one up to the row's limit, or takes a running
// one back by the row's rule. Stopped instances are parked, inactive, under the
// manager's own object, and finished ones are returned on the next frame.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "game/effects/pool/EffectPlayer.h"
#include "game/effects/pool/EffectTypes.h"
#include "game/effects/pool/EffectsProperties.h"

namespace PoolEffects {

class EffectManager : public engine::Component {
public:
    using EffectPlayer = Player::EffectPlayer;

    // One instance of a pool.
    struct EffectInfo {
        explicit EffectInfo(engine::SceneObject& instance);
        int32_t Priority = 0;
        float LastPlayTime = 0; // unscaled seconds since start at its last play
        engine::Ref<engine::SceneObject> Object;
        EffectPlayer* Player = nullptr; // a component of Object: read it only while Alive()
        bool Alive() const;
    };

    // One pool: one effect name in one place.
    class EffectsGroup {
    public:
        EffectsGroup(EffectManager& owner, EffectProperty row);

        std::vector<EffectInfo> Effects;
        std::shared_ptr<engine::Template> Resource;
        EffectProperty EffectsProperties;

        EffectInfo* GetEffectInfoForPlay(int priority);
        void CreateStaticEffects();
        // Nothing when the template cannot make a usable instance.
        EffectInfo* CreateEffectInfo();
        // True when the instance was running and had to be stopped first.
        bool Play(EffectManager& owner, EffectInfo& info, engine::SceneObject* parent, engine::Vec3 pos, float rot,
                  EffectPlayer*& player);
        EffectPlayer* TryPlayEffect(EffectManager& owner, int priority, engine::SceneObject* parent, engine::Vec3 pos,
                                    float rot, const std::map<EffectType, bool>& states);
        void Tick();
        void UnloadEffects();
        void Unload();
        void CollectAllChildActiveEffects();
        std::vector<EffectPlayer*> StopActiveEffectsByTag(engine::SceneObject* parent);
        std::vector<EffectPlayer*> GetActiveEffectsByTag(engine::SceneObject* parent) const;

        size_t ActiveCount() const { return m_activeEffects.size(); }
        int LastUsedEffectIndex() const { return m_lastUsedEffectIndex; }

    private:
        struct Active {
            engine::Ref<EffectPlayer> player;
            bool Alive() const;
        };
        bool IsActive(const EffectPlayer* player) const;
        void RemoveActive(const EffectPlayer* player);
        void DropDeadParked();

        EffectManager* m_effectManager;
        std::vector<Active> m_activeEffects;
        int32_t m_lastUsedEffectIndex = -1;
    };

    // The table of the loaded sub-game; empty when none.
    std::shared_ptr<PoolEffects::EffectsProperties> CurrentEffectsProperties;
    std::shared_ptr<PoolEffects::EffectsProperties> m_effectsProperties;
    std::string m_path = "Prefabs/Effects/";
    std::string m_minigamePath = "Prefabs/Effects/Minigame/";

    // Creates the manager on its own object in the scene, with its settings asset,
    // binds it in the container and starts it.
    static EffectManager& CreateInScene(engine::Scene& scene, engine::Container& container,
                                        engine::ConfigStore& store, const std::string& settingsAsset);

    PoolEffects::EffectsProperties& Properties() { return *m_effectsProperties; }
    engine::SceneObject& Transform() { return Object(); }

    // Container hooks: binding, start-up and disposal.
    void InstallBindings(engine::Container& container);
    void Initialize() { Init(); }
    void Dispose() { UnloadEffects(); }

    EffectPlayer* PlayEffect(const std::string& name, GamePlace place, engine::SceneObject* parent, engine::Vec3 pos,
                             float rot, int priority);
    EffectPlayer* PlayEffect(const std::string& name, GamePlace place, engine::SceneObject* parent, int priority) {
        return PlayEffect(name, place, parent, {}, 0.f, priority);
    }
    void Init();
    void DeInit() { UnloadEffects(); }
    void UnloadEffects();
    EffectsGroup* GetEffectsGroup(const std::string& name, GamePlace place);
    EffectProperty GetEffectProp(const std::string& name, GamePlace place) const;
    const std::string& GetGamePlaceEffectPath(GamePlace place) const;
    void CreateStaticEffects(const PoolEffects::EffectsProperties& table);
    void SetEffectsState(EffectType type, bool state);
    bool EffectEnabled(const std::string&) const { return true; }
    void LoadMinigame(const std::string& name);
    void UnloadMinigame();
    void CollectAllChildActiveEffects();
    std::vector<EffectPlayer*> StopActiveEffectsByTag(engine::SceneObject* parent);
    std::vector<EffectPlayer*> GetActiveEffectsByTag(engine::SceneObject* parent) const;

    void OnApplicationPause(bool isPause) { m_isApplicationPaused = isPause; }
    bool EffectState(EffectType type) const;
    // Loads the settings: the main table's asset path and the two template folders.
    void VisitFields(engine::FieldVisitor& v);

    void Update() override;
    void OnDestroy() override { Dispose(); }

private:
    friend class EffectsGroup;
    std::shared_ptr<engine::Template> LoadTemplate(const std::string& path) const;

    std::unordered_map<GamePlace, std::unordered_map<std::string, std::unique_ptr<EffectsGroup>>> m_effectGroups;
    std::vector<EffectsGroup*> m_effectGroupsOnly;
    std::map<EffectType, bool> m_curEffectStates;
    bool m_isApplicationPaused = false;
    bool m_enginePaused = false; // the engine's pause state when last looked at
    engine::Container* m_container = nullptr;
};

} // namespace PoolEffects
