/*
 * Collects the SDK's keys and checks their form. A table ties each config field to its environment
 * variable and its name in the keys file, and LoadTalloKeys walks it once for the environment and
 * once more for the file. TalloApp::init builds the record, fills it and hands it to Tallo::init;
 * CheckTalloKeys is a separate step that only reports.
 */
#include "sdk/TalloConfig.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "sdk/Tallo.h"

namespace {

// The member pointer lets the same loops fill and test every key. A new key needs a row in kKeys,
// or it is never loaded.
struct KeyField {
    std::string TalloConfig::* field;
    const char* variable;
    const char* fileKey;
};

constexpr KeyField kKeys[] = {
    {&TalloConfig::appKey, TalloKeyNames::AppKey, "appKey"},
    {&TalloConfig::bannerAdUnitId, TalloKeyNames::BannerAdUnitId, "bannerAdUnitId"},
    {&TalloConfig::interstitialAdUnitId, TalloKeyNames::InterstitialAdUnitId, "interstitialAdUnitId"},
    {&TalloConfig::rewardedAdUnitId, TalloKeyNames::RewardedAdUnitId, "rewardedAdUnitId"},
    {&TalloConfig::attributionApiKey, TalloKeyNames::AttributionApiKey, "attributionApiKey"},
};

// An unset variable and an empty one give the same result, so an empty one still lets the keys
// file supply the key.
std::string Environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Returns an object in every case, empty on failure, so the caller can search it without checks.
nlohmann::json ReadKeysFile(const std::string& dataDir) {
    if (dataDir.empty()) return nlohmann::json::object();
    std::string path = (std::filesystem::path(dataDir) / TalloKeyNames::KeysFile).string();
    struct stat st{};
    // Having no keys file is normal and is not logged.
    if (::stat(path.c_str(), &st) != 0) return nlohmann::json::object();
    // Any right for group or others rules the file out: 0640 is refused, 0600 and 0400 pass.
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        engine::Log::Warning(std::string("The keys file ") + TalloKeyNames::KeysFile +
                             " may be read by other users; it is ignored until its mode is 0600.");
        return nlohmann::json::object();
    }
    auto text = engine::ReadFile(path, 64 * 1024);
    // Parsing without exceptions gives a discarded value on bad text; like the null used when
    // nothing was read, it fails the object test below.
    auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!doc.is_object()) {
        engine::Log::Warning(std::string("The keys file ") + TalloKeyNames::KeysFile + " is not a JSON object.");
        return nlohmann::json::object();
    }
    return doc;
}

// Compares plain ASCII ranges, so the locale plays no part and accented letters fail. For lower
// case "ab12" passes and "Ab12" does not.
bool IsWord(const std::string& s, size_t maxLength, bool upper) {
    if (s.empty() || s.size() > maxLength) return false;
    return std::all_of(s.begin(), s.end(), [&](char ch) {
        return (ch >= '0' && ch <= '9') || (upper ? (ch >= 'A' && ch <= 'Z') : (ch >= 'a' && ch <= 'z'));
    });
}

} // namespace

TalloConfig::TalloConfig()
    : attributionApiKey(Environment(TalloKeyNames::AttributionApiKey)), overrideSystemLanguage(TalloSystemLanguage()) {}

void LoadTalloKeys(TalloConfig& config, const std::string& dataDir) {
    for (const auto& key : kKeys)
        if ((config.*key.field).empty()) config.*key.field = Environment(key.variable);
    bool missing = std::any_of(std::begin(kKeys), std::end(kKeys), [&](const KeyField& k) { return (config.*k.field).empty(); });
    // When the environment has supplied everything, the file is not touched and its warnings do
    // not appear.
    if (!missing) return;
    auto file = ReadKeysFile(dataDir);
    for (const auto& key : kKeys) {
        auto it = file.find(key.fileKey);
        // A value already set wins over the file. The string test matters because get would throw
        // on a number.
        if ((config.*key.field).empty() && it != file.end() && it->is_string()) config.*key.field = it->get<std::string>();
    }
}

// An empty key is not an error, so a config without keys returns true. The ad unit ids are not
// checked, and the config itself is left unchanged.
bool CheckTalloKeys(const TalloConfig& config) {
    bool ok = true;
    // Only the names of the keys are logged, never their values.
    if (!config.appKey.empty() && !IsWord(config.appKey, 32, false)) {
        engine::Log::Warning("The application key is not a short lower-case word; it is ignored.");
        ok = false;
    }
    if (!config.attributionApiKey.empty() &&
        (config.attributionApiKey.size() != 32 || !IsWord(config.attributionApiKey, 32, true))) {
        engine::Log::Warning("The attribution API key is not 32 upper-case letters and digits; attribution is off.");
        ok = false;
    }
    if (config.appKey.empty()) engine::Log::Info("The SDK starts without an application key.");
    return ok;
}

void TalloApp::init(const TalloSettings& host) {
    TalloConfig config;
    LoadTalloKeys(config, host.dataDir);
    Tallo::init(config, host);
}
