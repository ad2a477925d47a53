/*
 * Samples keyframed curves and builds them from JSON. FromJson yields keys sorted by time with
 * every tangent filled in, and Evaluate relies on that order for its binary search; the public
 * constructor does not sort.
 */
#include "game/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Animations {

float AnimationCurve::Evaluate(float t) const {
    if (m_keys.empty()) return 0;
    if (t <= m_keys.front().time) return m_keys.front().value;
    if (t >= m_keys.back().time) return m_keys.back().value;
    // Finds the first key later than t, so for a t strictly between the end keys both it and it -
    // 1 are real keys.
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& k1 = *it;
    const Key& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
    // EaseInOut at 0.25 gives 0.15625.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::FromJson(const engine::Json& j) {
    if (j.is_string()) {
        auto name = j.get<std::string>();
        if (name == "easeInOut") return EaseInOut();
        return Linear();
    }
    std::vector<Key> keys;
    if (!j.is_array()) return Linear();
    for (const auto& k : j) {
        if (!k.is_array() || k.size() < 2 || !k[0].is_number() || !k[1].is_number()) continue;
        Key key{k[0].get<float>(), k[1].get<float>(), 0, 0};
        bool hasTangents = k.size() >= 4 && k[2].is_number() && k[3].is_number();
        if (hasTangents) {
            key.inTangent = k[2].get<float>();
            key.outTangent = k[3].get<float>();
        } else {
            // NaN marks the tangents as not given until the sorted pass below replaces them.
            key.inTangent = key.outTangent = std::numeric_limits<float>::quiet_NaN();
        }
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    // Keys without tangents take the slope between their neighbours.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!std::isnan(keys[i].inTangent)) continue;
        const Key& prev = keys[i > 0 ? i - 1 : i];
        const Key& next = keys[i + 1 < keys.size() ? i + 1 : i];
        float dt = next.time - prev.time;
        // For keys (0,0), (1,2), (3,3) the slopes are 2, 1 and 0.5; a lone key gets 0.
        float slope = dt > 0 ? (next.value - prev.value) / dt : 0;
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    return keys.empty() ? Linear() : AnimationCurve(std::move(keys));
}

} // namespace Animations
