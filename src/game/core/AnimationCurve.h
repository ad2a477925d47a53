#pragma once
// A keyframed curve with tangents, evaluated as cubic Hermite segments and
// clamped to its first and last keys outside their range.
#include <vector>

#include "engine/ConfigStore.h"

namespace Animations {

class AnimationCurve {
public:
    struct Key {
        float time = 0, value = 0, inTangent = 0, outTangent = 0;
    };
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys) : m_keys(std::move(keys)) {}
    static AnimationCurve Linear() { return AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}); }
    static AnimationCurve EaseInOut() { return AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}); }
    float Evaluate(float t) const;
    const std::vector<Key>& Keys() const { return m_keys; }
    // [[t, v, in, out], …] or [[t, v], …] (tangents then follow the neighbouring keys).
    static AnimationCurve FromJson(const engine::Json& j);

private:
    std::vector<Key> m_keys;
};

} // namespace Animations
