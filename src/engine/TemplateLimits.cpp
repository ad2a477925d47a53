/*
 * Walks a parsed template tree, compares its numbers with limits and repairs the tree in place,
 * adding one message per repair. Component limits come from a process-wide table that
 * RegisterFieldLimit fills, while transform limits are constants. CheckTemplateLimits starts a
 * Checker at the root, and each node has its transform handled first, then its components, then
 * its children. A limit has to be registered before the check that should apply it.
 */
#include "engine/TemplateLimits.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>

namespace engine {
namespace {

struct Registry {
    std::mutex mutex; // templates are read on the worker thread too
    // Component type, then field name, to the limit.
    std::map<std::string, std::map<std::string, FieldLimit, std::less<>>, std::less<>> limits;
};

// Built on the first call, so registrations run by static initializers of other files find it
// ready in whatever order they start.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Default stream precision gives six significant digits: 1e5 prints as 100000. Used for messages
// only, so rounding here never reaches the template.
std::string Number(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
}

struct Checker {
    const std::string& file;
    std::vector<std::string>& errors;

    void Report(const std::string& object, const std::string& field, const Json& value, const std::string& limits,
                const std::string& outcome) {
        errors.push_back("Template '" + file + "': object '" + object + "', field '" + field + "' is " + value.dump() +
                         ", " + limits + "; " + outcome + ".");
    }

    // A transform field: every number within [low, high] by size, or the field is dropped.
    void Transform(Json& node, const std::string& object, const char* field, double low, double high,
                   const std::string& limits) {
        auto it = node.find(field);
        if (it == node.end()) return;
        // Compares the magnitude, so a scale of -2 fits while 0 falls below the lower limit.
        const auto fits = [&](const Json& v) {
            if (!v.is_number()) return true; // of another type: the reader passes over it
            const double size = std::fabs(v.get<double>());
            return size >= low && size <= high;
        };
        bool ok = true;
        // One bad element condemns the whole array: a scale of [1, 0, 1] is dropped entirely, not
        // mended per axis.
        if (it->is_array())
            for (const auto& v : *it) ok = ok && fits(v);
        else
            ok = fits(*it);
        if (ok) return;
        // Reported before the erase, which would invalidate the value being quoted.
        Report(object, field, *it, limits, "its default is kept");
        node.erase(it);
    }

    // A number no float can hold reads as infinity: dropped wherever it is.
    bool PastFloat(const Json& v) const {
        // The negated comparison also catches NaN. Integers need no test, as any 64-bit value lies
        // within float range.
        if (v.is_number_float()) return !(std::fabs(v.get<double>()) <= std::numeric_limits<float>::max());
        if (v.is_array() || v.is_object())
            for (const auto& e : v)
                if (PastFloat(e)) return true;
        return false;
    }

    void Component(Json& component, const std::string& object) {
        const std::string type = component.value("type", std::string());
        std::map<std::string, FieldLimit, std::less<>> limits;
        {
            // The limits are copied out so the lock covers only the lookup, not the walk. An
            // unregistered type leaves them empty and still gets the float check.
            auto& registry = TheRegistry();
            std::lock_guard lock(registry.mutex);
            if (auto found = registry.limits.find(type); found != registry.limits.end()) limits = found->second;
        }
        for (auto it = component.begin(); it != component.end();) {
            // Comes before the registered limit, so 1e39 is dropped even where a fallback exists.
            if (PastFloat(it.value())) {
                Report(object, it.key(), it.value(), "past the range of a float", "its default is kept");
                // Erasing yields the next entry, hence the continue past the increment.
                it = component.erase(it);
                continue;
            }
            if (auto limit = limits.find(it.key()); limit != limits.end() && it.value().is_number()) {
                const FieldLimit& l = limit->second;
                const double v = it.value().get<double>();
                if (!(v >= l.low && v <= l.high) && !(l.also && v == *l.also)) {
                    // With limits 1 to 10 and no fallback, 0.5 becomes 1 and 12 becomes 10; with a
                    // fallback of 5 both become 5.
                    const double mended = l.fallback ? *l.fallback : v < l.low ? l.low : l.high;
                    std::string range = "outside " + Number(l.low) + " to " + Number(l.high);
                    if (l.also) range += " (or " + Number(*l.also) + ")";
                    Report(object, it.key(), it.value(), range, Number(mended) + " is used");
                    it.value() = mended;
                }
            }
            ++it;
        }
    }

    void Node(Json& node, int depth) {
        // The root has depth 0. Children that are not objects end here too.
        if (!node.is_object() || depth > kMaxAssetNesting) return;
        const std::string object = node.value("name", std::string("Object"));
        const std::string place = "outside " + Number(-kMaxTemplatePosition) + " to " + Number(kMaxTemplatePosition);
        // A lower limit of 0 leaves only the upper one in force.
        Transform(node, object, "position", 0, kMaxTemplatePosition, place);
        Transform(node, object, "rotation", 0, kMaxTemplatePosition, place);
        Transform(node, object, "scale", kMinTemplateScale, kMaxTemplateScale,
                  "not " + Number(kMinTemplateScale) + " to " + Number(kMaxTemplateScale) + " of either sign");
        if (auto it = node.find("components"); it != node.end() && it->is_array())
            for (auto& c : *it)
                if (c.is_object()) Component(c, object);
        if (auto it = node.find("children"); it != node.end() && it->is_array())
            for (auto& child : *it) Node(child, depth + 1);
    }
};

} // namespace

// Registering the same type and field again replaces the earlier limit.
void RegisterFieldLimit(const std::string& type, const std::string& field, FieldLimit limit) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.limits[type][field] = limit;
}

// Messages come parent before child; an empty result means nothing was changed.
std::vector<std::string> CheckTemplateLimits(Json& node, const std::string& file) {
    std::vector<std::string> errors;
    Checker{file, errors}.Node(node, 0);
    return errors;
}

} // namespace engine
