/*
 * Moves the remote switches between the record and JSON. One list of names and fields drives both
 * directions: Apply reads a document through it, ToJson writes through it, and CopyFields combines
 * the two. Apply checks type and range field by field, so one bad value leaves its own field as it
 * was and does not stop the others.
 */
#include "sdk/TalloGameConfig.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace {

// The callable is generic because the fields are of type int or float. A field left out of this
// list is neither read, written nor copied.
template <typename F>
void ForEachField(TalloGameConfig& c, F&& f) {
    f("gameplay_buylevel", c.gameplay_buylevel);
    f("gameplay_hardmode", c.gameplay_hardmode);
    f("gameplay_challenge_timecoef", c.gameplay_challenge_timecoef);
    f("gameplay_stars_coef", c.gameplay_stars_coef);
    f("gameplay_freeChallenges", c.gameplay_freeChallenges);
    f("gameplay_challenge", c.gameplay_challenge);
    f("gameplay_bonusLevel", c.gameplay_bonusLevel);
    f("gameplay_lamp", c.gameplay_lamp);
    f("gameplay_altSequence", c.gameplay_altSequence);
    f("gameplay_onlyFirstChallengeMode", c.gameplay_onlyFirstChallengeMode);
    f("gameplay_restart_infinite", c.gameplay_restart_infinite);
    f("gameplay_challenge_hide", c.gameplay_challenge_hide);
    f("gameplay_stars_enable", c.gameplay_stars_enable);
    f("gameplay_pencil_enable", c.gameplay_pencil_enable);
    f("ad_banner_enable", c.ad_banner_enable);
    f("ad_place_draw", c.ad_place_draw);
    f("ad_place_challenge", c.ad_place_challenge);
    f("ad_place_challengeStart", c.ad_place_challengeStart);
    f("ad_place_challengeBack", c.ad_place_challengeBack);
    f("ad_place_challengeDone", c.ad_place_challengeDone);
    f("ad_place_challengeGiveUp", c.ad_place_challengeGiveUp);
    f("ad_place_incorrectLine_counter", c.ad_place_incorrectLine_counter);
    f("ad_place_rewarded_restart", c.ad_place_rewarded_restart);
}

bool ReadInt(const nlohmann::json& v, int& out) {
    // Whole numbers only (remote tools often send 1.0 for 1); strings and fractions are refused.
    if (v.is_number_integer()) {
        auto n = v.get<long long>();
        // Checked before the cast, so 3000000000 is refused instead of wrapping to a negative
        // number.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 1.0 is taken as 1 and 1.5 is refused. The size limit keeps the cast to int defined.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 2147483647.0) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

bool ReadFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // 1e30 is well below the largest float, so the cast cannot give infinity.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) return false;
    out = static_cast<float>(d);
    return true;
}

// Both bounds are allowed values. The text is what SaneRange returns, so it must change together
// with the numbers.
struct Range {
    const char* name;
    double low, high;
    const char* text;
};

// A time coefficient of 0 or below ends a challenge in its first frame, yet it can
// be won in 0 s; a huge one never ends it. The bad-line counter asks for an ad.
constexpr Range kRanges[] = {
    {"gameplay_challenge_timecoef", 0.1, 10, "0.1 to 10"},
    {"gameplay_stars_coef", 0.1, 10, "0.1 to 10"},
    {"ad_place_incorrectLine_counter", 0, 1000, "0 to 1000"},
};

// Null means that the switch has no limits, not that its name is unknown.
const Range* RangeOf(std::string_view name) {
    for (const auto& r : kRanges)
        if (name == r.name) return &r;
    return nullptr;
}

} // namespace

std::string TalloGameConfig::SaneRange(const std::string& name) {
    const auto* r = RangeOf(name);
    return r ? r->text : "";
}

// Keys missing from the document keep their present value, so documents can be applied on top of
// each other. A time coefficient of 0 is named in both lists; one sent as a string is named in
// rejected only.
void TalloGameConfig::Apply(const nlohmann::json& document, std::vector<std::string>* rejected,
                            std::vector<std::string>* outOfRange) {
    if (!document.is_object()) return;
    ForEachField(*this, [&](const char* name, auto& field) {
        auto it = document.find(name);
        if (it == document.end()) return;
        // Works on a copy, so the field changes only after both checks pass.
        auto value = field;
        bool ok;
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>)
            ok = ReadInt(*it, value);
        else
            ok = ReadFloat(*it, value);
        const auto* range = RangeOf(name);
        // Compared as double: a float 0.1 widens to slightly more than 0.1, so the lower bound
        // itself is accepted.
        const bool inRange = !range || (value >= range->low && value <= range->high);
        if (ok && inRange) {
            field = value;
            return;
        }
        if (rejected) rejected->push_back(name);
        if (ok && outOfRange) outOfRange->push_back(name);
    });
}

// Goes through JSON to find fields by name. Unknown names are skipped, and because Apply does the
// writing, an out-of-range value in the source is not copied.
void TalloGameConfig::CopyFields(const std::vector<std::string>& names, const TalloGameConfig& from) {
    auto all = from.ToJson();
    auto picked = nlohmann::json::object();
    for (const auto& name : names)
        if (all.contains(name)) picked[name] = all[name];
    Apply(picked);
}

nlohmann::json TalloGameConfig::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    // The cast is only there because ForEachField takes a mutable record; the lambda just reads.
    ForEachField(const_cast<TalloGameConfig&>(*this), [&](const char* name, auto& field) { j[name] = field; });
    return j;
}
