/*
 * Loads the root settings and the assets they refer to, and answers the queries that need full
 * types of those assets. VisitFields fills the members; the level and challenge queries then pick
 * the main or alternative list by the remote switch on each call.
 */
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

const TalloGameConfig& ConfigManager::Remote() { return Tallo::gameConfig(); }

const std::vector<ChallengeSequence>& ConfigManager::ChallengeLevels() const {
    // An empty list with static lifetime, so a reference can be returned even when the chosen
    // asset is absent.
    static const std::vector<ChallengeSequence> none;
    // There is no fallback: with the alternative switched on but not loaded, the result is the
    // empty list.
    const auto& config = AltChallengeSequence() ? m_challengeAlternative : m_challenge;
    return config ? config->m_levels : none;
}

int ConfigManager::LevelCount() const {
    auto* sequence = GetLevelSequence();
    // Zero when the chosen sequence was not loaded.
    return sequence ? sequence->Count() : 0;
}

void ConfigManager::VisitFields(engine::FieldVisitor& v) {
    v("m_isChallengeAutoProgress", m_isChallengeAutoProgress);
    v("m_showCheckmarkOnChallenge", m_showCheckmarkOnChallenge);
    v("m_saveProgressOnLineGood", m_saveProgressOnLineGood)("m_isChallengeAutoNext", m_isChallengeAutoNext);
    v("m_defaultGameMode", m_defaultGameMode)("m_endType", m_endType)("forceHardMode", forceHardMode);

    v("m_effects", m_effects)("m_sounds", m_sounds)("m_ads", m_ads)("m_rateUsConfig", m_rateUsConfig);
    v("m_socialConfig", m_socialConfig)("coinsConfig", coinsConfig);
    // The only asset given a default here; the others may stay null. A ConfigManager constructed
    // without this visit still has a null coinsConfig, so DataManager tests for it.
    if (!coinsConfig) coinsConfig = std::make_shared<CoinsConfig>();
    v("m_levelSequence", m_levelSequence)("m_levelSequenceAlt", m_levelSequenceAlt);
    // Each subsystem's settings asset is loaded here by the subsystem that owns it.
    v("m_challenge", m_challenge)("m_challengeAlternative", m_challengeAlternative);
    v("m_bonusLevelConfigs", m_bonusLevelConfigs)("m_bonusPacksConfigs", m_bonusPacksConfigs);
    v("m_package", m_package)("m_openNewLevelsConfigs", m_openNewLevelsConfigs)("m_ui", m_ui);
    v("m_localization", m_localization)("m_debug", m_debug)("m_bonusCoins", m_bonusCoins);
    v("m_videoCoins", m_videoCoins)("m_challengeCoins", m_challengeCoins);
}
