// The SDK's readers of outside text: remote switch documents, its settings file
// and the string tables with their "{0}"…"{4}" patterns.
#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "sdk/TalloRemoteSwitches.h"
#include "sdk/TalloSdkSettings.h"
#include "sdk/TalloStrings.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int RemoteSwitches(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    TalloRemoteSwitches downloaded;
    downloaded.ApplyDownloaded(text);
    // The developer's file goes through its own reader, over what was downloaded.
    auto local = ScratchDir() / "remote-local.json";
    WriteBytes(local, text);
    TalloRemoteSwitches::Source source;
    source.localFile = local.string();
    downloaded.Configure(source);
    downloaded.ApplyLocalFile();
    // Every switch is a plain value the game can use as it is.
    auto record = downloaded.Current().ToJson();
    for (const auto& [name, value] : record.items())
        if (!value.is_number()) std::abort();

    if (JsonNestingWithin(text, 64)) {
        auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_object()) {
            std::vector<std::string> problems;
            auto settings = TalloSdkSettings::FromJson(doc, &problems);
            if (!(settings.rewarded.fillRate >= 0 && settings.rewarded.fillRate <= 1)) std::abort();
        }
    }
    engine::Log::Clear();
    return 0;
}

int StringTable(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto root = ScratchDir() / "strings-assets";
    WriteBytes(root / "strings/en.json", input);
    WriteBytes(root / "strings/de.json", R"({"fallback.only": "{0} und {1}"})");
    const std::string authored = engine::Assets::AuthoredRoot(), generated = engine::Assets::GeneratedRoot();
    engine::Assets::SetRoots(root.string(), "");
    TalloStrings strings;
    strings.Load(TalloLanguage::English, "strings", "de");
    const TalloStrings::Values values = {"zero", "{1}", "", "{{", "four"};
    if (auto doc = nlohmann::json::parse(input, nullptr, false); doc.is_object())
        for (const auto& [key, value] : doc.items()) strings.Get(key, values);
    strings.Get("fallback.only", values);
    strings.Get("missing.key", values);
    // A value is never expanded again, so the result is at most the pattern with
    // each placeholder replaced once.
    auto out = TalloFormat(input, values);
    if (out.size() > input.size() * 2 + 16) std::abort();
    engine::Assets::SetRoots(authored, generated);
    engine::Log::Clear();
    return 0;
}

} // namespace fuzz
