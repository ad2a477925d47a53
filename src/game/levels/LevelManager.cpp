/*
 * Turns the stored level number into a config of the sequence, loads that config's template,
 * records the instance as the current level and later destroys it. Requests arrive through the
 * events subscribed in Init. LoadFirstLevel, LoadNextLevel and SkipUnloadable choose number and
 * config and pass them to LoadLevel, whose coroutine waits for the template, has
 * LevelUtils::SetUpLevel build the record, stores it and then raises the start events. Preloads
 * and loads meet in the handle that the config keeps until Release. Level numbers may run past the
 * sequence length, so number and index are separate values. Inject must come first, then
 * StartFirstLevelLoad or Init supplies the DataManager.
 */
#include "game/levels/LevelManager.h"

#include <filesystem>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/HintComponent.h"
#include "game/drawing/LevelComponent.h"
#include "game/drawing/SpecialLogic.h"

void LevelManager::VisitFields(engine::FieldVisitor&) {}

void LevelManager::Init(DataManager* dataManager) {
    datas = dataManager;
    // Done before any handler is subscribed, so every load request sees the corrected level
    // number.
    if (WasContentUpdated()) OnContentUpdate();
    m_events->LoadFirstLevel.Subscribe(this, &LevelManager::LoadFirstLevel);
    m_events->OnGameStarted.Subscribe(this, &LevelManager::PreloadFirstLevel);
    // The count covers both modes, while the DestroyLevel subscriptions below belong to the normal
    // mode alone.
    for (auto* set : {m_events->NormalGameEvents.get(), m_events->ChallengeGameEvents.get()})
        set->OnLevelFinished.Subscribe(this, &LevelManager::IncrementLevelsPlayed);
    m_events->NormalGameEvents->OnLevelFinished.Subscribe(this, &LevelManager::DestroyLevel);
    m_events->OnForkFinished.Subscribe(this, &LevelManager::LoadNextLevel);
    m_events->NormalGameEvents->OnLineGood.Subscribe(this, &LevelManager::PreloadNextLevel);
    m_events->NormalGameEvents->OnLevelStarted.Subscribe(this, &LevelManager::PrefetchNextLevel);
    m_events->NormalGameEvents->EndedGameMode.Subscribe(this, &LevelManager::DestroyLevel);
    m_events->LoadBonusLevel.Subscribe(this, &LevelManager::LoadBonusLevel);
    SetEndType(m_configManager->m_endType);
}

int LevelManager::LevelCount() const { return m_configManager->LevelCount(); }
int LevelManager::Lap() const { return datas->RestartCount(); }
int LevelManager::GetNextLevelIndex() const { return datas->NextLevelNumber; }

// Returns a borrowed pointer, as the sequence's shared_ptr owns the config. Null stands for a
// missing sequence or an index outside it; LoadLevel logs a null config and Preload ignores it.
Level::ILevelConfig* LevelManager::At(int index) const {
    auto* sequence = m_configManager->GetLevelSequence();
    if (!sequence || index < 0 || index >= sequence->Count()) return nullptr;
    return sequence->Levels[static_cast<size_t>(index)].get();
}

// A content update is recognised by the length alone: the count saved at the last update against
// the count of the present sequence.
bool LevelManager::WasContentUpdated() const { return datas->SavedLevelSequenceLength() != LevelCount(); }

void LevelManager::OnContentUpdate() {
    // Worked out before the saved length is overwritten, because the calculation needs the old
    // length.
    const int moved = LevelNumberAfterContentUpdate();
    datas->SetSavedLevelSequenceLength(LevelCount());
    if (moved != datas->LevelNumber()) datas->SetLevelNumber(moved);
}

int LevelManager::LevelNumberAfterContentUpdate() const {
    // A player past the end of a shorter sequence goes on from its old end.
    const int old = datas->SavedLevelSequenceLength();
    // With a saved length of 50, level number 63 becomes 50, the index of the first level added
    // behind the old end, while number 20 stays 20. A saved length of 0 means there is no old end
    // to go back to, so the number is kept.
    return old != 0 && datas->LevelNumber() >= old ? old : datas->LevelNumber();
}

// Any other end type leaves endlessGame as it was.
void LevelManager::SetEndType(EndType endType) {
    if (endType == EndType::EndlessGame)
        endlessGame = true;
    else if (endType == EndType::ComingSoonScreen)
        endlessGame = false;
}

void LevelManager::LoadFirstLevel() {
    int L = LevelCount();
    if (L <= 0) {
        engine::Log::Error("No level to load: the level sequence is empty.");
        return;
    }
    int n = datas->LevelNumber();
    // Past the end this wraps around instead of drawing at random: number 12 in a sequence of 10
    // gives index 2. PreloadFirstLevel and StartFirstLevelLoad use the same modulo, so the load
    // finds the handle they started.
    int index = n % L;
    if (n >= L) {
        if (!endlessGame) {
            // Without the endless mode the sequence ends here: listeners are told and no level is
            // loaded.
            m_events->GameCompleted.Raise();
            return;
        }
        m_events->GameRestarted.Raise();
    }
    LoadLevel(At(index), n);
}

void LevelManager::LoadNextLevel() {
    int L = LevelCount();
    if (L <= 0) {
        engine::Log::Error("No level to load: the level sequence is empty.");
        return;
    }
    int n = datas->NextLevelNumber;
    // IndexFor gives the index PreloadNextLevel used for the same number, so the template decoded
    // ahead is the one loaded now.
    int index = IndexFor(n);
    if (n >= L) {
        if (!endlessGame) {
            m_events->GameCompleted.Raise();
            return;
        }
        m_events->GameRestarted.Raise();
    }
    // Stored before the load starts, since SkipUnloadable moves the stored number on only while it
    // still equals the number of the failed level.
    datas->SetLevelNumber(n);
    LoadLevel(At(index), n);
}

void LevelManager::StartFirstLevelLoad(DataManager* dataManager) {
    datas = dataManager;
    const int L = LevelCount();
    if (L <= 0) return;
    // Runs ahead of Init, so it calculates the number Init will store but saves nothing itself;
    // Init still has to see the old length to detect the update.
    LevelUtils::Preload(At((WasContentUpdated() ? LevelNumberAfterContentUpdate() : datas->LevelNumber()) % L));
}

void LevelManager::PreloadFirstLevel() {
    int L = LevelCount();
    // The preload exists here to be announced, so without a listener it is left out and
    // LoadFirstLevel starts the load.
    if (L <= 0 || !m_events->LevelLoadStarted.HasHandlers()) return;
    m_events->LevelLoadStarted.Raise(LevelUtils::Preload(At(datas->LevelNumber() % L)));
}

// Both callers rule out an empty sequence first. With 10 levels, number 4 gives index 4, while
// number 12 draws an index from 3 upwards; with three levels or fewer the draw begins at 0.
int LevelManager::IndexFor(int n) {
    int L = LevelCount();
    if (n <= L - 1) return n % L;
    // Past the end, any level but the first three (the tutorials).
    if (n != m_drawnNumber) {
        // The number is remembered with its draw, so asking again for 12 returns the same index,
        // and only a different number past the end draws anew.
        m_drawnNumber = n;
        m_drawnIndex = engine::Random::Range(L > 3 ? 3 : 0, L);
    }
    return m_drawnIndex;
}

int LevelManager::UpcomingLevelNumber() const {
    // A bonus level sits between two levels of the sequence: the stored number, already
    // moved on when it started, is the next one. Otherwise the level after the one on the
    // screen; the stored number may already have been moved on by the good line.
    if (datas->IsBonusLevelNow) return datas->LevelNumber();
    return datas->CurrentLevel().levelNumber + 1;
}

// Not const, because IndexFor may draw and remember an index for a number past the end.
Level::ILevelConfig* LevelManager::UpcomingLevel() {
    int L = LevelCount();
    if (L <= 0) return nullptr;
    int n = UpcomingLevelNumber();
    if (n >= L && !endlessGame) return nullptr; // the coming-soon screen follows, no level
    return At(IndexFor(n));
}

void LevelManager::PreloadNextLevel() {
    // So that the next load finds its template decoded.
    LevelUtils::Preload(UpcomingLevel());
}

void LevelManager::PrefetchNextLevel() {
    // Works on the template's path and does not call LoadPrefab, so no load handle comes into
    // being at this point.
    if (auto* next = UpcomingLevel()) engine::Assets::PrefetchFolderOf(next->TemplatePath());
}

engine::SceneObject& LevelManager::RoutineHost() {
    // The routines run on a scene object, which can be destroyed under the manager; a new host is
    // then made in the scene that is active now.
    if (!m_host || m_host->IsDestroyed()) {
        m_host = &engine::Engine::Get().ActiveScene().CreateObject("LevelManager Coroutines");
    }
    return *m_host;
}

void LevelManager::LoadLevel(Level::ILevelConfig* config, int levelNumber) {
    if (!config) {
        engine::Log::Error("No level config for level " + std::to_string(levelNumber) + ".");
        return;
    }
    // The routine holds the raw config pointer across its wait, so the config must stay alive
    // until the load is finished.
    RoutineHost().StartRoutine(LoadLevelRoutine(config, levelNumber));
}

engine::Coroutine LevelManager::LoadLevelRoutine(Level::ILevelConfig* config, int levelNumber) {
    LoadHandle handle = config->LoadPrefab();
    m_events->LevelLoadStarted.Raise(handle);
    // A preloaded template is usually done by now, and the routine then carries on without
    // suspending.
    if (!handle->IsDone()) co_await handle->Wait();
    LevelData data = LevelUtils::SetUpLevel(handle, config, m_events, datas, m_configManager, container);
    if (data.IsEmpty()) {
        engine::Log::Error("Level " + std::to_string(levelNumber + 1) + " ('" + config->Key() +
                           "') could not be loaded.");
        SkipUnloadable(config, levelNumber);
        co_return;
    }
    // Any level that loads ends the run of failures, so SkipUnloadable counts only failures in a
    // row.
    m_unloadableInARow = 0;
    // ExtractLevelData leaves the number at 0, so the real one is filled in here, before the
    // record is stored.
    data.levelNumber = levelNumber;
    // From the first restart of the sequence on, tutorial levels are played as ordinary ones.
    data.Tutorial = datas->RestartCount() < 1 ? data.Tutorial : false;
    // The record has to be in place before OnLevelStarted, whose handlers read it through
    // CurrentLevel, as MaterialFix::FixLevel and PrefetchNextLevel do.
    datas->SetCurrentLevel(data);
    m_events->CurrentGameEvents->OnLevelStarted.Raise();
    m_events->AllowDrawing.Raise();
}

void LevelManager::SkipUnloadable(Level::ILevelConfig* config, int levelNumber) {
    const int L = LevelCount();
    // Only a level of the sequence has a next one to go to (a bonus level's end leads on by itself).
    if (L <= 0 || At(levelNumber % L) != config) return;
    // Stops an endless chain of retries: with three levels that all fail, the first two failures
    // move on and the third gives up.
    if (++m_unloadableInARow >= L) {
        engine::Log::Error("No level of the sequence can be loaded: nothing can be played.");
        return;
    }
    const int next = levelNumber + 1;
    if (next >= L && !endlessGame) {
        m_events->GameCompleted.Raise();
        return;
    }
    // A stored number that has already moved on is left alone.
    if (datas->LevelNumber() == levelNumber) datas->SetLevelNumber(next);
    engine::Log::Warning("Level " + std::to_string(levelNumber + 1) + " is passed over for level " +
                         std::to_string(next + 1) + ".");
    LoadLevel(At(next % L), next);
}

void LevelManager::DestroyLevel() {
    LevelData current = datas->CurrentLevel();
    if (current.IsEmpty()) return;
    // During a restart the config keeps its handle, so the same level comes back without being
    // loaded again.
    LevelUtils::DestroyLevel(current, !datas->IsRestarting);
}

// ---- LevelUtils ----

LevelData LevelUtils::ExtractLevelData(engine::SceneObject* instance, Level::ILevelConfig* config) {
    // The early returns hand back a partly filled record: without an instance it holds just the
    // config, without a LevelComponent no picture. SetUpLevel tests for this.
    LevelData data;
    data.config = config;
    if (!instance) return data;
    data.LevelComponent = instance->GetComponent<::LevelComponent>();
    data.SpecialLogic = instance->GetComponent<Level::SpecialLogic>();
    if (!data.LevelComponent) return data;
    auto* level = data.LevelComponent;
    if (auto* main = level->MainRenderer()) {
        data.baseImage = &main->Object();
        data.OriginalScale = data.baseImage->LocalScale().x;
    }
    if (auto* piece = level->PieceRenderer()) data.pieceImage = &piece->Object();
    data.targetTextureRenderer = level->TargetRenderer();
    if (data.targetTextureRenderer && data.targetTextureRenderer->GetTexture())
        data.targetTexture = data.targetTextureRenderer->GetTexture()->SharedImage();
    auto* hard = level->HardTargetRenderer();
    // A level without a hard target texture uses the normal target for both.
    data.hardTargetTexture = hard && hard->GetTexture() ? hard->GetTexture()->SharedImage() : data.targetTexture;
    if (auto* holder = level->HintParent()) {
        // The holder first, then its active descendants depth first.
        std::function<void(engine::SceneObject*)> walk = [&](engine::SceneObject* o) {
            // An inactive object ends the walk for its whole branch, so its children are not
            // collected either.
            if (!o->ActiveInHierarchy()) return;
            data.hint.push_back(o);
            for (auto* child : o->Children()) walk(child);
        };
        walk(holder);
    }
    data.levelNumber = 0;
    data.Tutorial = config ? config->IsTutorial() : false;
    data.TutorialSpeed = config ? config->TutorialSpeed() : 1.f;
    return data;
}

LevelData LevelUtils::SetUpLevel(const LoadHandle& handle, Level::ILevelConfig* config, EventManager* events,
                                 DataManager* data, ConfigManager* configs, engine::Container* container) {
    // A failed load gives an empty record, which LoadLevelRoutine recognises by IsEmpty.
    if (!handle || handle->GetStatus() != engine::AsyncOperation::Status::Succeeded || !handle->result) return {};
    auto* instance = handle->result->Instantiate(engine::Engine::Get().ActiveScene(), nullptr, container);
    LevelData level = ExtractLevelData(instance, config);
    if (!level.LevelComponent || level.IsEmpty()) {
        // A template missing from the compiled levels is found among the level sources, which hold none.
        const auto compiled = std::filesystem::path(engine::Assets::GeneratedRoot()) / handle->path;
        if (!std::filesystem::exists(compiled))
            engine::Log::Error("Level template '" + compiled.string() + "' is missing (the level was not compiled).");
        else
            engine::Log::Error("Level template '" + handle->path + "' has no level object with a picture.");
        // The rejected instance is already in the scene and would stay there if it were not
        // destroyed.
        if (instance) instance->Destroy();
        return {};
    }
    level.LevelComponent->Init(events);
    if (level.SpecialLogic) level.SpecialLogic->Init(events, data, configs);
    // The hint dots move, scale and go with the picture.
    if (auto* holder = level.LevelComponent->HintParent()) holder->SetParent(level.baseImage.Get(), true);
    // The root's other children (masks) ride along too.
    return level;
}

void LevelUtils::DestroyLevel(const LevelData& level, bool release) {
    // Handlers and hint animations are detached while their components still exist; only then is
    // the object tree destroyed.
    if (level.LevelComponent) level.LevelComponent->UnsubscribeEvents();
    if (level.SpecialLogic) level.SpecialLogic->Unsubscribe();
    if (level.LevelComponent)
        for (auto* dot : level.LevelComponent->Hints())
            if (dot) dot->UnsubscripteHintsAnim();
    if (level.baseImage && !level.IsEmpty()) {
        // The root goes with the picture: nothing of the level stays behind.
        engine::SceneObject* root = level.baseImage.Get();
        while (root->Parent()) root = root->Parent();
        root->Destroy();
    }
    // Comes last and drops the config's handle, so the next LoadPrefab starts a new load.
    if (release && level.config) level.config->Release();
}

void LevelManager::Inject(engine::Container& c) {
    m_events = c.Resolve<EventManager>();
    m_configManager = c.Resolve<ConfigManager>();
    // Kept because SetUpLevel passes it to Instantiate, which injects the components of each
    // level.
    container = &c;
}
