/*
 * Turns the settings document into a TalloSdkSettings that starts with its defaults and is
 * overwritten field by field. A Reader wraps one JSON object, checks type and range, and notes the
 * dotted path of a bad field in problems. FromJson walks the sections in turn and adds the checks
 * a Reader cannot make, such as permitted words, putting the default back when one fails.
 */
#include "sdk/TalloSdkSettings.h"

#include <cmath>

#include "engine/Assets.h"
#include "sdk/TalloLanguage.h"

namespace {

using Json = nlohmann::json;

// Its read methods leave `out` untouched when a field is absent or bad, which is how the caller's
// defaults survive. It holds a reference to the section, so the JSON document must outlive it.
class Reader {
public:
    Reader(const Json& section, std::string prefix, std::vector<std::string>* problems)
        : m_section(section), m_prefix(std::move(prefix)), m_problems(problems) {}

    // Gives a usable Reader even for a missing section. The empty object is static because the
    // returned Reader refers to it after this call ends. A section that is present but not an
    // object is reported, and that includes null, which for a single field counts as absent.
    Reader Section(const char* name) const {
        static const Json kEmpty = Json::object();
        auto it = m_section.find(name);
        if (it != m_section.end() && !it->is_object()) Problem(name);
        bool usable = it != m_section.end() && it->is_object();
        return Reader(usable ? *it : kEmpty, m_prefix + name + ".", m_problems);
    }
    void Bool(const char* name, bool& out) const {
        if (auto* v = Find(name)) v->is_boolean() ? void(out = v->get<bool>()) : Problem(name);
    }
    void Number(const char* name, double& out, double min, double max) const {
        auto* v = Find(name);
        if (!v) return;
        // A value that is not a number becomes NAN, so the isfinite test below handles wrong types
        // and bad numbers together.
        double d = v->is_number() ? v->get<double>() : NAN;
        if (std::isfinite(d) && d >= min && d <= max)
            out = d;
        else
            Problem(name);
    }
    template <typename I>
    void Integer(const char* name, I& out, double min, double max) const {
        auto* v = Find(name);
        if (!v) return;
        if (v->is_number_integer() && v->get<double>() >= min && v->get<double>() <= max)
            out = static_cast<I>(v->get<long long>());
        else
            Problem(name);
    }
    // The limit counts bytes, not characters, and a longer string is rejected rather than cut.
    void String(const char* name, std::string& out, size_t maxLength) const {
        auto* v = Find(name);
        if (!v) return;
        if (v->is_string() && v->get_ref<const std::string&>().size() <= maxLength)
            out = v->get<std::string>();
        else
            Problem(name);
    }
    // Public so that FromJson can report its own checks under the same path. A null list means
    // that problems are dropped.
    void Problem(const char* name) const {
        if (m_problems) m_problems->push_back(m_prefix + name);
    }

private:
    const Json* Find(const char* name) const {
        auto it = m_section.find(name);
        return it == m_section.end() || it->is_null() ? nullptr : &*it;
    }
    const Json& m_section;
    std::string m_prefix;
    std::vector<std::string>* m_problems;
};

// The fields come in with their format's own defaults, which differ between rewarded, interstitial
// and banner, so a missing field keeps the value of its format.
void ReadFormat(const Reader& r, TalloAdFormatSettings& f) {
    constexpr double kHour = 3600;
    r.Bool("enabled", f.enabled);
    r.Number("fillRate", f.fillRate, 0, 1);
    r.Number("loadTime", f.loadTime, 0, kHour);
    r.Number("retryDelay", f.retryDelay, 0, kHour);
    r.Number("duration", f.duration, 0, kHour);
    r.Bool("skip", f.skip);
    r.Number("minInterval", f.minInterval, 0, kHour);
    r.Number("closableAfter", f.closableAfter, 0, kHour);
    // This range and the next reach down to -1, the value for never.
    r.Number("cancelAfter", f.cancelAfter, -1, kHour);
    r.Number("failAfter", f.failAfter, -1, kHour);
}

} // namespace

const TalloAdFormatSettings& TalloSdkSettings::Format(TalloAdFormat format) const {
    switch (format) {
    case TalloAdFormat::Rewarded: return rewarded;
    case TalloAdFormat::Interstitial: return interstitial;
    default: return banner;
    }
}

TalloAdFormatSettings& TalloSdkSettings::Format(TalloAdFormat format) {
    // as_const picks the const overload; without it this function would call itself without end.
    // Casting the const away is allowed because *this is not const here.
    return const_cast<TalloAdFormatSettings&>(std::as_const(*this).Format(format));
}

TalloSdkSettings TalloSdkSettings::FromJson(const Json& document, std::vector<std::string>* problems) {
    TalloSdkSettings s;
    static const Json kEmpty = Json::object();
    // A document that is not an object is read as an empty one, which leaves every setting at its
    // default.
    Reader root(document.is_object() ? document : kEmpty, "", problems);

    auto remote = root.Section("remoteSwitches");
    remote.String("url", s.remoteUrl, 2048);
    // An empty address is valid and means no download. The prefix test is case-sensitive and looks
    // only at the start of the address.
    if (!s.remoteUrl.empty() && s.remoteUrl.rfind("http://", 0) != 0 && s.remoteUrl.rfind("https://", 0) != 0) {
        remote.Problem("url");
        // The text is already stored at this point, so it has to be cleared; remote downloads are
        // then off.
        s.remoteUrl.clear();
    }
    remote.Integer("timeoutMs", s.remoteTimeoutMs, 50, 10000);
    remote.Integer("maxBytes", s.remoteMaxBytes, 256, 1024 * 1024);
    remote.Number("refreshSeconds", s.remoteRefreshSeconds, 0, 7 * 24 * 3600);

    auto network = root.Section("network");
    network.String("connection", s.connection, 16);
    // String checked only type and length, so an unknown word is already in s.connection and must
    // be replaced by the default.
    if (s.connection != "device" && s.connection != "online" && s.connection != "offline") {
        network.Problem("connection");
        s.connection = "device";
    }

    auto ads = root.Section("ads");
    // The upper bound is 2^53 - 1: up to there a double holds every whole number exactly, and
    // Integer compares as double.
    ads.Integer("seed", s.adSeed, 0, 9007199254740991.0);
    ReadFormat(ads.Section("rewarded"), s.rewarded);
    ReadFormat(ads.Section("interstitial"), s.interstitial);
    ReadFormat(ads.Section("banner"), s.banner);
    // Nested sections extend the path, so a bad gap here is reported as
    // "ads.pacing.interstitialGap".
    auto pacing = ads.Section("pacing");
    pacing.Integer("interstitialFromLevel", s.pacing.interstitialFromLevel, 1, 1000000);
    pacing.Number("interstitialGap", s.pacing.interstitialGap, 0, 24 * 3600);
    pacing.Number("afterRewardedGap", s.pacing.afterRewardedGap, 0, 24 * 3600);

    auto analytics = root.Section("analytics");
    analytics.Bool("enabled", s.analyticsEnabled);
    // From 1 KiB to 256 MiB, written as a double because Integer takes its bounds that way.
    analytics.Integer("maxBytes", s.analyticsMaxBytes, 1024, 256.0 * 1024 * 1024);
    analytics.Integer("keepFiles", s.analyticsKeepFiles, 0, 20);

    auto strings = root.Section("strings");
    strings.String("folder", s.stringsFolder, 128);
    // Checked after reading, so a refused folder is replaced by the default instead of being left
    // in s.
    if (!engine::Assets::IsSafeRelative(s.stringsFolder)) {
        strings.Problem("folder");
        s.stringsFolder = "strings";
    }
    strings.String("fallbackLanguage", s.fallbackLanguage, 16);
    // The code names the fallback table's file, so only a language's own code will do.
    if (TalloLanguageFromCode(s.fallbackLanguage) == TalloLanguage::Unknown) {
        strings.Problem("fallbackLanguage");
        s.fallbackLanguage = "en";
    }

    auto consent = root.Section("consent");
    consent.String("gdprApplicable", s.gdprApplicable, 16);
    if (s.gdprApplicable != "yes" && s.gdprApplicable != "no" && s.gdprApplicable != "unknown" &&
        s.gdprApplicable != "auto") {
        consent.Problem("gdprApplicable");
        s.gdprApplicable = "auto";
    }

    auto rate = root.Section("ratePrompt");
    rate.Integer("minSessions", s.ratePrompt.minSessions, 0, 1000000);
    rate.Integer("minLevels", s.ratePrompt.minLevels, 0, 1000000);
    rate.Integer("repeatAfterSessions", s.ratePrompt.repeatAfterSessions, 0, 1000000);
    return s;
}
