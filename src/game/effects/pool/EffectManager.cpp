/*
 * Keeps a pool of effect instances per place and effect name, plays them on request and takes back
 * those that have finished. PlayEffect finds or makes the group for the name; the group picks a
 * free instance, makes one up to its limit or takes back a running one. Update then polls the
 * running lists. m_effectGroups owns the groups and m_effectGroupsOnly points to the same ones, so
 * both must change together. The container must be set before the first instance is made.
 */
#include "game/effects/pool/EffectManager.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace PoolEffects {

// ---- EffectInfo ----

EffectManager::EffectInfo::EffectInfo(engine::SceneObject& instance)
    : Object(&instance), Player(instance.GetComponent<EffectPlayer>()) {
    // Parked from the start, so a new instance does not show before its first play.
    instance.SetActive(false);
}

bool EffectManager::EffectInfo::Alive() const { return Player && Object && !Object->IsDestroyed(); }

// A player destroyed with its level (a hint dot's effect) reads as null before its object is asked for.
bool EffectManager::EffectsGroup::Active::Alive() const { return player && !player->Object().IsDestroyed(); }

// ---- EffectsGroup ----

EffectManager::EffectsGroup::EffectsGroup(EffectManager& owner, EffectProperty row)
    : EffectsProperties(std::move(row)), m_effectManager(&owner) {
    // Loaded once per group. The group stays in the map even if this fails, so later plays of the
    // name return null without another load.
    Resource = owner.LoadTemplate(owner.GetGamePlaceEffectPath(EffectsProperties.GetGamePlace()) +
                                  EffectsProperties.EffectPath());
    // Without a template the pool can never hold an instance.
    if (!Resource) EffectsProperties.SetMaxCount(0);
}

bool EffectManager::EffectsGroup::IsActive(const EffectPlayer* player) const {
    return std::any_of(m_activeEffects.begin(), m_activeEffects.end(),
                       [&](const Active& a) { return a.player.Is(player); });
}

void EffectManager::EffectsGroup::RemoveActive(const EffectPlayer* player) {
    auto it = std::find_if(m_activeEffects.begin(), m_activeEffects.end(),
                           [&](const Active& a) { return a.player.Is(player); });
    if (it != m_activeEffects.end()) m_activeEffects.erase(it);
}

// A parked instance destroyed from outside can never play again.
void EffectManager::EffectsGroup::DropDeadParked() {
    // A dead instance that is still on the running list is left to Tick, which removes both
    // entries.
    std::erase_if(Effects, [&](const EffectInfo& e) { return !e.Alive() && !IsActive(e.Player); });
}

// Tries a free instance, then a new one, then a running one. The result points into Effects and
// holds only until that vector changes.
EffectManager::EffectInfo* EffectManager::EffectsGroup::GetEffectInfoForPlay(int priority) {
    DropDeadParked();
    const int n = static_cast<int>(Effects.size());
    if (n > 0) {
        // Starts after the last used instance, so free ones take turns. With three free instances
        // and last index 0, the walk starts at 1, meets 1, 2 and again 1, and returns 1. Until its
        // first hit it is a plain round, so it can't miss a free instance.
        m_lastUsedEffectIndex = (m_lastUsedEffectIndex + 1) % n;
        EffectInfo* found = nullptr;
        // The walk reads the index as it changes and keeps the last free instance it met.
        for (int i = 0; i < n; ++i) {
            int idx = (i + m_lastUsedEffectIndex) % n;
            if (!IsActive(Effects[idx].Player)) {
                found = &Effects[idx];
                m_lastUsedEffectIndex = idx;
            }
        }
        if (found) {
            found->Priority = priority;
            return found;
        }
    }
    if (n < EffectsProperties.MaxCount()) {
        EffectInfo* created = CreateEffectInfo();
        if (!created) return nullptr;
        // The new instance was appended, so its index is the old count.
        m_lastUsedEffectIndex = n;
        created->Priority = priority;
        return created;
    }
    // Nothing to take back: the limit is 0, as it is for a group without a template.
    if (n == 0) return nullptr;
    // Full and all running: take one back. On equal keys the later index wins.
    int chosen = 0;
    // Play times 5, 3 and 3 move the choice from 0 to 1 and then to 2. If no key is as low as the
    // first one, instance 0 stays chosen and the last used index is unchanged.
    auto takeLowest = [&](auto key) {
        for (int i = 1; i < n; ++i)
            if (key(Effects[chosen]) >= key(Effects[i])) {
                chosen = i;
                m_lastUsedEffectIndex = i;
            }
    };
    switch (EffectsProperties.GetPriorityType()) {
    case PriorityType::Time:
        takeLowest([](const EffectInfo& e) { return e.LastPlayTime; });
        break;
    case PriorityType::Priority:
        // The new request's priority is not compared, so it can take an instance even from a play
        // with a higher one.
        takeLowest([](const EffectInfo& e) { return e.Priority; });
        break;
    case PriorityType::Distance:
    case PriorityType::PriorityAndDist:
        break; // no distance is known here: the first instance
    }
    // Replaces the former play's priority, which the next choice would otherwise still compare.
    Effects[chosen].Priority = priority;
    return &Effects[chosen];
}

void EffectManager::EffectsGroup::CreateStaticEffects() {
    if (!EffectsProperties.IsStatic()) return;
    // A static count of 0 means the full maximum. The count is not held to that maximum: 5 static
    // with a maximum of 3 makes 5 instances, and later plays only reuse them.
    int n = EffectsProperties.StaticCount() != 0 ? EffectsProperties.StaticCount() : EffectsProperties.MaxCount();
    // Must end on a failed creation, since the size would then never reach n.
    while (static_cast<int>(Effects.size()) < n)
        if (!CreateEffectInfo()) return;
}

EffectManager::EffectInfo* EffectManager::EffectsGroup::CreateEffectInfo() {
    if (!Resource) return nullptr;
    auto& scene = m_effectManager->Object().GetScene();
    // At the scene root. The engine has one game scene, so there is no scene change to survive.
    engine::SceneObject* instance = Resource->Instantiate(scene, nullptr, m_effectManager->m_container);
    EffectInfo info(*instance);
    if (!info.Player) {
        engine::Log::Error("Effect template '" + EffectsProperties.EffectPath() + "' has no effect player.");
        instance->Destroy();
        // Dropping the template and the limit together stops further attempts, so the error is
        // logged once per group.
        Resource.reset();
        EffectsProperties.SetMaxCount(0);
        return nullptr;
    }
    // Growing the vector can move its records, so EffectInfo pointers taken earlier are no longer
    // valid.
    Effects.push_back(std::move(info));
    return &Effects.back();
}

bool EffectManager::EffectsGroup::Play(EffectManager& owner, EffectInfo& info, engine::SceneObject* parent,
                                       engine::Vec3 pos, float rot, EffectPlayer*& player) {
    player = info.Player;
    bool stopped = false;
    // Stopping first raises the stop event, so the record that started the former play forgets
    // this player before the new play begins.
    if (player->IsActiveAndEnabled() && player->IsPlaying()) {
        player->Stop(); // taken back from a running play
        stopped = true;
    }
    // Unscaled, so the order of plays stays right while the game runs slowed down.
    info.LastPlayTime = static_cast<float>(engine::Engine::Get().Time().UnscaledTime());
    // Must come before Play: a composite hands its manager on to its children there.
    player->SetEffectManager(&owner);
    player->Play(parent, pos, rot);
    return stopped;
}

EffectManager::EffectPlayer* EffectManager::EffectsGroup::TryPlayEffect(EffectManager& owner, int priority,
                                                                        engine::SceneObject* parent,
                                                                        engine::Vec3 pos, float rot,
                                                                        const std::map<EffectType, bool>& states) {
    EffectInfo* info = GetEffectInfoForPlay(priority);
    if (!info) return nullptr;
    // Set at every play, because an instance made after a switch was changed has not heard of it.
    // Doing it before Play keeps a muted sound silent from its start.
    for (auto [type, state] : states) info->Player->SetState(type, state);
    EffectPlayer* player = nullptr;
    Play(owner, *info, parent, pos, rot, player);
    // A taken-back instance, running or finished, moves to the end of the running list.
    RemoveActive(player);
    m_activeEffects.push_back({player});
    return player;
}

// Finds finished plays by polling. After an erase the index stays, since the next entry has moved
// into its place; the size is read anew each round, so plays added by a stop handler are visited
// too.
void EffectManager::EffectsGroup::Tick() {
    for (size_t i = 0; i < m_activeEffects.size();) {
        // A copy, as the entry is erased before its player is stopped.
        Active a = m_activeEffects[i];
        if (!a.Alive()) {
            // Removes the first dead instance found, not necessarily this entry's own. If several
            // died, each dead entry removes one more.
            auto dead = std::find_if(Effects.begin(), Effects.end(), [](const EffectInfo& e) { return !e.Alive(); });
            if (dead != Effects.end()) Effects.erase(dead);
            m_activeEffects.erase(m_activeEffects.begin() + static_cast<ptrdiff_t>(i));
        } else if (a.player->IsPlaying()) {
            ++i;
        } else {
            // Off the list first: a stop handler may play this effect again.
            m_activeEffects.erase(m_activeEffects.begin() + static_cast<ptrdiff_t>(i));
            a.player->Stop();
        }
    }
}

void EffectManager::EffectsGroup::UnloadEffects() {
    // The list is moved out first, so a stop handler that plays again adds to the new list and not
    // to the one being walked. The instances themselves stay in the pool.
    auto running = std::move(m_activeEffects);
    m_activeEffects.clear();
    for (auto& a : running)
        if (a.Alive()) a.player->Stop();
}

void EffectManager::EffectsGroup::Unload() {
    // Running players stop while their objects still exist, so their stop events still go out.
    // Afterwards the group can make no instance, as its template is gone.
    UnloadEffects();
    for (auto& e : Effects)
        if (e.Alive()) e.Object->Destroy();
    Effects.clear();
    Resource.reset();
}

void EffectManager::EffectsGroup::CollectAllChildActiveEffects() {
    for (size_t i = 0; i < m_activeEffects.size();) {
        Active a = m_activeEffects[i];
        // Effects at the scene root do not depend on another object, so they run on.
        if (!a.Alive() || a.player->Object().Parent() == nullptr) {
            ++i;
            continue;
        }
        m_activeEffects.erase(m_activeEffects.begin() + static_cast<ptrdiff_t>(i));
        a.player->Stop();
        // Under the manager, the instance is no longer lost when its former parent is destroyed.
        a.player->Object().SetParent(&m_effectManager->Transform(), false);
    }
}

std::vector<EffectManager::EffectPlayer*>
EffectManager::EffectsGroup::GetActiveEffectsByTag(engine::SceneObject* parent) const {
    // The tag is the direct parent: an effect below one of its children is not listed, and null
    // asks for the running effects at the scene root.
    std::vector<EffectPlayer*> out;
    for (const auto& a : m_activeEffects)
        if (a.Alive() && a.player->Object().Parent() == parent) out.push_back(a.player.Get());
    return out;
}

std::vector<EffectManager::EffectPlayer*>
EffectManager::EffectsGroup::StopActiveEffectsByTag(engine::SceneObject* parent) {
    // A separate list, so that RemoveActive can change the running list during the loop. The
    // players returned have already been stopped.
    auto list = GetActiveEffectsByTag(parent);
    for (auto* p : list) {
        RemoveActive(p);
        p->Stop();
    }
    return list;
}

// ---- EffectManager ----

EffectManager& EffectManager::CreateInScene(engine::Scene& scene, engine::Container& container,
                                            engine::ConfigStore& store, const std::string& settingsAsset) {
    auto& manager = scene.CreateObject("PoolEffects").AddComponent<EffectManager>();
    // Settings and container come before Initialize, because making an instance needs both: table
    // and paths to load the template, the container to instantiate it. Without a settings file the
    // defaults stay.
    if (auto json = engine::Assets::ReadJson(settingsAsset)) store.Fill(manager, *json, "Asset '" + settingsAsset + "'");
    manager.InstallBindings(container);
    manager.Initialize();
    return manager;
}

void EffectManager::VisitFields(engine::FieldVisitor& v) {
    v("m_effectsProperties", m_effectsProperties)("m_path", m_path)("m_minigamePath", m_minigamePath);
}

void EffectManager::InstallBindings(engine::Container& container) {
    m_container = &container;
    container.Bind<EffectManager>(this);
}

std::shared_ptr<engine::Template> EffectManager::LoadTemplate(const std::string& path) const {
    // The ending is optional: "Stars" and "Stars.json" name the same file.
    std::string file = path.ends_with(".json") ? path : path + ".json";
    // A missing template is a normal answer here (the pool then holds nothing), so it is not logged.
    if (!engine::Assets::IsSafeRelative(file) || !engine::Assets::Resolve(file)) return nullptr;
    return engine::Template::Load(file);
}

void EffectManager::Init() {
    // Indexing creates the empty entry for each place. GetEffectsGroup refuses a place without
    // one, so every play would return null.
    m_effectGroups[GamePlace::Game];
    m_effectGroups[GamePlace::SubGame];
    if (!m_effectsProperties) m_effectsProperties = std::make_shared<PoolEffects::EffectsProperties>();
    CreateStaticEffects(*m_effectsProperties);
    // All types start switched on; a type without an entry reads as off in EffectState.
    for (auto type : {EffectType::GraphicEffect, EffectType::Sound, EffectType::Music}) m_curEffectStates[type] = true;
}

EffectManager::EffectPlayer* EffectManager::PlayEffect(const std::string& name, GamePlace place,
                                                       engine::SceneObject* parent, engine::Vec3 pos, float rot,
                                                       int priority) {
    EffectsGroup* group = GetEffectsGroup(name, place);
    // Null is a normal answer for callers: the place is unknown, or the pool has no instance to
    // give.
    if (!group) return nullptr;
    return group->TryPlayEffect(*this, priority, parent, pos, rot, m_curEffectStates);
}

EffectManager::EffectsGroup* EffectManager::GetEffectsGroup(const std::string& name, GamePlace place) {
    auto placeIt = m_effectGroups.find(place);
    if (placeIt == m_effectGroups.end()) return nullptr;
    auto& groups = placeIt->second;
    if (auto it = groups.find(name); it != groups.end()) return it->second.get();
    // Made on the first request for a name, listed in the table or not. The group lives on the
    // heap, so the plain pointers to it stay valid when the map changes.
    auto group = std::make_unique<EffectsGroup>(*this, GetEffectProp(name, place));
    EffectsGroup* ref = group.get();
    groups.emplace(name, std::move(group));
    m_effectGroupsOnly.push_back(ref);
    return ref;
}

EffectProperty EffectManager::GetEffectProp(const std::string& name, GamePlace place) const {
    if (m_effectsProperties)
        for (const auto& row : m_effectsProperties->m_effectProperties)
            if (row.m_effectName == name && row.m_gamePlace == place) return row;
    // An effect without a row still plays: its name serves as the template path and its pool holds
    // one instance, so a second play takes back the first.
    return EffectProperty(name, name, place, 1, PriorityType::Time);
}

const std::string& EffectManager::GetGamePlaceEffectPath(GamePlace place) const {
    return place == GamePlace::SubGame ? m_minigamePath : m_path;
}

void EffectManager::CreateStaticEffects(const PoolEffects::EffectsProperties& table) {
    for (const auto& row : table.m_effectProperties) {
        if (!row.IsStatic()) continue;
        if (auto* group = GetEffectsGroup(row.EffectName(), GamePlace::Game)) group->CreateStaticEffects();
    }
}

void EffectManager::SetEffectsState(EffectType type, bool state) {
    // Stored for later plays as well as applied now to the existing instances, parked ones
    // included.
    m_curEffectStates[type] = state;
    for (auto* group : m_effectGroupsOnly)
        for (auto& e : group->Effects)
            if (e.Alive()) e.Player->SetState(type, state);
}

bool EffectManager::EffectState(EffectType type) const {
    auto it = m_curEffectStates.find(type);
    return it != m_curEffectStates.end() && it->second;
}

void EffectManager::LoadMinigame(const std::string& name) {
    std::string path = m_minigamePath + name;
    if (!path.ends_with(".json")) path += ".json";
    // Made even when the file can't be read, so the current table is then empty and not null.
    auto table = std::make_shared<PoolEffects::EffectsProperties>();
    if (auto json = engine::Assets::ReadJson(path)) {
        engine::ConfigStore store;
        store.Fill(*table, *json, "Asset '" + path + "'");
    }
    CurrentEffectsProperties = table;
    CreateStaticEffects(*table);
}

void EffectManager::UnloadMinigame() {
    auto placeIt = m_effectGroups.find(GamePlace::SubGame);
    if (placeIt != m_effectGroups.end()) {
        for (auto& [name, group] : placeIt->second) {
            group->Unload();
            // Must happen before the map is cleared, which destroys the group; Update would
            // otherwise follow a dangling pointer.
            std::erase(m_effectGroupsOnly, group.get());
        }
        placeIt->second.clear();
    }
    CurrentEffectsProperties.reset();
}

void EffectManager::UnloadEffects() {
    for (auto* group : m_effectGroupsOnly) group->UnloadEffects();
}

void EffectManager::CollectAllChildActiveEffects() {
    for (auto* group : m_effectGroupsOnly) group->CollectAllChildActiveEffects();
}

std::vector<EffectManager::EffectPlayer*> EffectManager::GetActiveEffectsByTag(engine::SceneObject* parent) const {
    std::vector<EffectPlayer*> out;
    for (auto* group : m_effectGroupsOnly) {
        auto part = group->GetActiveEffectsByTag(parent);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::vector<EffectManager::EffectPlayer*> EffectManager::StopActiveEffectsByTag(engine::SceneObject* parent) {
    std::vector<EffectPlayer*> out;
    for (auto* group : m_effectGroupsOnly) {
        auto part = group->StopActiveEffectsByTag(parent);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

void EffectManager::Update() {
    // The engine tells a pause or a resume by a change of its state.
    const bool enginePaused = engine::Engine::Get().ApplicationPaused();
    // Reports only the change, so a pause lasting many frames gives one call.
    if (enginePaused != m_enginePaused) {
        m_enginePaused = enginePaused;
        OnApplicationPause(enginePaused);
    }
    // Without this return, a player that reports not playing during the pause would be taken as
    // finished and stopped.
    if (m_isApplicationPaused) return;
    for (auto* group : m_effectGroupsOnly) group->Tick();
}

} // namespace PoolEffects
