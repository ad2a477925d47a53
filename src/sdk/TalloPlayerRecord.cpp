/*
 * Keeps the player record as a JSON file and decides when the rate prompt is due. Load lays the
 * fields it finds over a default record, so callers get a usable record even when the file is
 * missing or broken. TakeRatePrompt changes the record in memory only; the caller has to Save it
 * for the prompt to be remembered in the next run.
 */
#include "sdk/TalloPlayerRecord.h"

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Log.h"

TalloPlayerRecord TalloPlayerRecord::Load(const std::string& path) {
    TalloPlayerRecord r;
    if (path.empty()) return r;
    auto text = engine::ReadFile(path, 64 * 1024);
    if (!text) return r;
    // With exceptions off, a syntax error gives a discarded value, which is_object below rejects
    // just like an array or a number.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        engine::Log::Warning("The SDK's player record '" + path + "' is unreadable; it starts afresh.");
        return r;
    }
    engine::ReadField(doc, "sessions", r.sessions);
    engine::ReadField(doc, "levelsCompleted", r.levelsCompleted);
    engine::ReadField(doc, "highestLevelStarted", r.highestLevelStarted);
    engine::ReadField(doc, "lastRatePromptSession", r.lastRatePromptSession);
    engine::ReadField(doc, "rated", r.rated);
    engine::ReadField(doc, "consentRevoked", r.consentRevoked);
    return r;
}

bool TalloPlayerRecord::Save(const std::string& path) const {
    // Having no data directory is a normal way to run, so it is not reported as a failure.
    if (path.empty()) return true;
    nlohmann::json doc = {{"sessions", sessions},
                          {"levelsCompleted", levelsCompleted},
                          {"highestLevelStarted", highestLevelStarted},
                          {"lastRatePromptSession", lastRatePromptSession},
                          {"rated", rated},
                          {"consentRevoked", consentRevoked}};
    if (engine::WriteFileAtomic(path, doc.dump(2) + "\n", true)) return true;
    engine::Log::Warning("The SDK's player record '" + path + "' cannot be written.");
    return false;
}

bool TakeRatePrompt(TalloPlayerRecord& record, const TalloRatePolicy& policy) {
    if (record.rated) return false;
    if (record.sessions < policy.minSessions || record.levelsCompleted < policy.minLevels) return false;
    if (record.lastRatePromptSession != 0) {
        if (policy.repeatAfterSessions <= 0) return false;
        // With repeatAfterSessions 3, a prompt in session 2 holds back sessions 3 and 4 and is due
        // again in session 5.
        if (record.sessions - record.lastRatePromptSession < policy.repeatAfterSessions) return false;
    }
    record.lastRatePromptSession = record.sessions;
    return true;
}
