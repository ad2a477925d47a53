#pragma once
// Chooses, loads, records and destroys the level of the normal mode.
#include <memory>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Coroutine.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "game/core/EndType.h"
#include "game/core/LevelData.h"
#include "game/levels/LevelConfig.h"

class EventManager;
class ConfigManager;
class DataManager;

class LevelManager : public engine::Trackable, public engine::Injectable {
public:
    EventManager* m_events = nullptr;
    ConfigManager* m_configManager = nullptr;
    engine::Container* container = nullptr;
    std::shared_ptr<Level::LevelConfigBase> m_debugLevel; // nothing reads it
    DataManager* datas = nullptr;
    bool endlessGame = false;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init(DataManager* dataManager);

    void LoadFirstLevel();
    void LoadNextLevel();
    void PreloadFirstLevel();
    // Starts decoding the level the game will open with (where Init leaves the stored
    // level) before the screens are built; PreloadFirstLevel then announces the same load.
    void StartFirstLevelLoad(DataManager* dataManager);
    void PreloadNextLevel();
    // While a level is played, the files of the next one are fetched where they are not
    // on the disk (the browser's page), so that the good line's preload finds them.
    void PrefetchNextLevel();
    // Starts the asynchronous load routine and returns at once.
    void LoadLevel(Level::ILevelConfig* config, int levelNumber);
    void LoadBonusLevel(Level::ILevelConfig* bonusLevel) { LoadLevel(bonusLevel, 0); }
    void DestroyLevel();
    void OnContentUpdate();
    bool WasContentUpdated() const;
    int LevelNumberAfterContentUpdate() const;
    void SetEndType(EndType endType);
    // Levels finished in this run, in either mode.
    void IncrementLevelsPlayed() { ++m_levelsPlayed; }
    int LevelsPlayed() const { return m_levelsPlayed; }

    int LevelCount() const;
    int Lap() const;
    int GetNextLevelIndex() const;

private:
    engine::Coroutine LoadLevelRoutine(Level::ILevelConfig* config, int levelNumber);
    // A level of the sequence that cannot be loaded is passed over for the next one;
    // when none of them loads, nothing can be played and the log says so.
    void SkipUnloadable(Level::ILevelConfig* config, int levelNumber);
    int m_unloadableInARow = 0;
    Level::ILevelConfig* At(int index) const;
    engine::SceneObject& RoutineHost();
    // The level number the player goes on to after the level in play.
    int UpcomingLevelNumber() const;
    // The config of the level played next; null when none follows (the coming-soon screen).
    Level::ILevelConfig* UpcomingLevel();
    // The sequence index for level number n: past the end a random one, drawn once per
    // number so that the preload and the load agree.
    int IndexFor(int n);

    engine::Ref<engine::SceneObject> m_host;
    int m_levelsPlayed = 0;
    int m_drawnNumber = -1;
    int m_drawnIndex = 0;
};

// Helpers shared with the challenge and bonus modes.
class LevelUtils {
public:
    static LoadHandle Preload(Level::ILevelConfig* level) { return level ? level->LoadPrefab() : nullptr; }
    static LevelData ExtractLevelData(engine::SceneObject* levelInstance, Level::ILevelConfig* levelConfig);
    static void DestroyLevel(const LevelData& level, bool release);
    // Instantiates a loaded template with injection, sets the level up and records it.
    // Returns the record, empty when the load failed.
    static LevelData SetUpLevel(const LoadHandle& handle, Level::ILevelConfig* config, EventManager* events,
                                DataManager* data, ConfigManager* configs, engine::Container* container);
};
