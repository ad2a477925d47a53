#pragma once
// Keyframed clips: tracks that drive one property of an object (or of a child
// by path) through linear keys. Clips are authored inline or as JSON assets:
//
//   { "name": "Show", "length": 0.3, "loop": false,
//     "tracks": [ { "path": "Icon", "property": "scale", "keys": [[0, 0], [0.3, 1]] } ] }
//
// Properties: "positionX", "positionY" (local), "anchoredX", "anchoredY" (rect
// transform), "scale" (uniform), "scaleX", "scaleY", "rotation" (degrees),
// "alpha" (a canvas group, else a UI graphic, else a sprite).
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"

namespace engine {

class SceneObject;

struct ClipTrack {
    enum class Property { PositionX, PositionY, AnchoredX, AnchoredY, Scale, ScaleX, ScaleY, Rotation, Alpha };
    std::string path;
    Property property = Property::Scale;
    std::vector<std::pair<float, float>> keys; // time, value; sorted by time
    float Evaluate(float time) const;
};

struct ClipCurves {
    std::vector<ClipTrack> tracks;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::shared_ptr<const ClipCurves> curves; // none: a clip with timing only

    static AnimationClip FromJson(const Json& j);
    // An inline clip object, or a string naming a clip asset; nothing when neither.
    static std::optional<AnimationClip> FromField(const Json& j);
    // Applies every track at this time to the objects below root.
    void Sample(SceneObject& root, float time) const;
};

} // namespace engine
