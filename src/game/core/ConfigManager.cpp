#include "game/core/ConfigManager.h"

#include "game/debug/DebugConfig.h"
#include "game/economy/CoinsConfig.h"
#include "game/economy/CoinsPool.h"
#include "game/effects/EffectConfig.h"
#include "game/effects/SoundConfig.h"
#include "game/levels/LevelConfig.h"
#include "game/levels/OpenNewLevelsConfig.h"
#include "game/levels/RateUsConfig.h"
#include "game/modes/bonus/BonusLevelConfigs.h"
#include "game/modes/bonus/BonusPacksConfig.h"
#include "game/modes/bonus/PackagesConfig.h"
#include "game/modes/challenge/ChallengeConfig.h"
#include "game/publisher/AdConfigs.h"
#include "game/ui/LocalizationConfig.h"
#include "game/ui/SocialConfig.h"
#include "game/ui/UiConfig.h"
#include "sdk/Tallo.h"

using engine::ReadField;

const TalloGameConfig& ConfigManager::Remote() { return Tallo::gameConfig(); }

const std::vector<ChallengeSequence>& ConfigManager::ChallengeLevels() const {
    static const std::vector<ChallengeSequence> none;
    const auto& config = AltChallengeSequence() ? m_challengeAlternative : m_challenge;
    return config ? config->m_levels : none;
}

int ConfigManager::LevelCount() const {
    auto* sequence = GetLevelSequence();
    return sequence ? sequence->Count() : 0;
}

void ConfigManager::Load(const engine::Json& j, engine::ConfigStore& store) {
    ReadField(j, "m_isChallengeAutoProgress", m_isChallengeAutoProgress);
    ReadField(j, "m_showCheckmarkOnChallenge", m_showCheckmarkOnChallenge);
    ReadField(j, "m_saveProgressOnLineGood", m_saveProgressOnLineGood);
    ReadField(j, "m_isChallengeAutoNext", m_isChallengeAutoNext);
    int mode = static_cast<int>(m_defaultGameMode);
    ReadField(j, "m_defaultGameMode", mode);
    m_defaultGameMode = static_cast<GameMode>(mode);
    int end = static_cast<int>(m_endType);
    ReadField(j, "m_endType", end);
    m_endType = static_cast<EndType>(end);
    ReadField(j, "forceHardMode", forceHardMode);

    m_effects = store.Ref<EffectConfig>(j, "m_effects");
    m_sounds = store.Ref<SoundConfig>(j, "m_sounds");
    m_ads = store.Ref<AdConfigs>(j, "m_ads");
    m_rateUsConfig = store.Ref<RateUsConfig>(j, "m_rateUsConfig");
    m_socialConfig = store.Ref<SocialConfig>(j, "m_socialConfig");
    coinsConfig = store.Ref<CoinsConfig>(j, "coinsConfig");
    if (!coinsConfig) coinsConfig = std::make_shared<CoinsConfig>();
    m_levelSequence = store.Ref<LevelSequence>(j, "m_levelSequence");
    m_levelSequenceAlt = store.Ref<LevelSequence>(j, "m_levelSequenceAlt");
    // Each subsystem's settings asset is loaded here by the subsystem that owns it.
    m_challenge = store.Ref<ChallengeConfig>(j, "m_challenge");
    m_challengeAlternative = store.Ref<ChallengeConfig>(j, "m_challengeAlternative");
    m_bonusLevelConfigs = store.Ref<BonusLevelConfigs>(j, "m_bonusLevelConfigs");
    m_bonusPacksConfigs = store.Ref<BonusPacksConfig>(j, "m_bonusPacksConfigs");
    m_package = store.Ref<PackagesConfig>(j, "m_package");
    m_openNewLevelsConfigs = store.Ref<OpenNewLevelsConfig>(j, "m_openNewLevelsConfigs");
    m_ui = store.Ref<UiConfig>(j, "m_ui");
    m_localization = store.Ref<LocalizationConfig>(j, "m_localization");
    m_debug = store.Ref<DebugConfig>(j, "m_debug");
    m_bonusCoins = store.Ref<CoinsPool>(j, "m_bonusCoins");
    m_videoCoins = store.Ref<CoinsPool>(j, "m_videoCoins");
    m_challengeCoins = store.Ref<CoinsPool>(j, "m_challengeCoins");
}
