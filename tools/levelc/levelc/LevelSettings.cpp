/*
 * Parses level.json into LevelSettings, stopping at the first fault with a reason for the author.
 * The text must be an object with known keys only; then each setting is checked for type and range
 * before it is read. Only the title is required, and an absent key leaves the default from the
 * struct.
 */
#include "levelc/LevelSettings.h"

#include <set>

#include <nlohmann/json.hpp>

namespace levelc {

using nlohmann::json;

namespace {

// Canvas pixels: anything larger than the canvas is a typo, not a setting.
bool InRange(const json& v, double max) {
    // The type test comes first because get<double> throws on a value such as a string. Zero is
    // refused, the maximum itself is accepted.
    return v.is_number() && v.get<double>() > 0 && v.get<double>() <= max;
}

} // namespace

std::optional<LevelSettings> ParseLevelSettings(const std::string& text, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<LevelSettings> {
        if (error) *error = why;
        return std::nullopt;
    };
    json doc;
    try {
        // Malformed text makes the parser throw; it is caught here so that callers see one kind of
        // failure, the empty result.
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return fail(std::string("malformed JSON: ") + e.what());
    }
    if (!doc.is_object()) return fail("expected a JSON object");

    static const std::set<std::string> kKeys = {"title",         "hintRadius", "tutorial",
                                                "tutorialSpeed", "penWidth",   "specialLogic"};
    for (const auto& [key, value] : doc.items())
        if (!kKeys.count(key)) return fail("unknown key \"" + key + "\"");

    LevelSettings s;
    // contains is asked before the brackets, since on a non-const object they would insert a
    // missing key as null.
    if (!doc.contains("title") || !doc["title"].is_string() || doc["title"].get<std::string>().empty())
        return fail("\"title\" must be a non-empty string");
    s.title = doc["title"].get<std::string>();
    if (doc.contains("hintRadius")) {
        if (!InRange(doc["hintRadius"], 256)) return fail("\"hintRadius\" must be a number in (0, 256]");
        s.hintRadius = doc["hintRadius"].get<double>();
    }
    if (doc.contains("tutorial")) {
        if (!doc["tutorial"].is_boolean()) return fail("\"tutorial\" must be true or false");
        s.tutorial = doc["tutorial"].get<bool>();
    }
    if (doc.contains("tutorialSpeed")) {
        if (!InRange(doc["tutorialSpeed"], 100))
            return fail("\"tutorialSpeed\" must be a number in (0, 100]");
        s.tutorialSpeed = doc["tutorialSpeed"].get<double>();
    }
    if (doc.contains("penWidth")) {
        if (!InRange(doc["penWidth"], 64)) return fail("\"penWidth\" must be a number in (0, 64]");
        s.penWidth = doc["penWidth"].get<double>();
    }
    if (doc.contains("specialLogic")) {
        // Null and an absent key mean the same: specialLogic stays unset.
        const json& v = doc["specialLogic"];
        if (!v.is_null() && !v.is_string()) return fail("\"specialLogic\" must be null or a string");
        if (v.is_string()) s.specialLogic = v.get<std::string>();
    }
    return s;
}

} // namespace levelc
