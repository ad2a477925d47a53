/*
 * Turns JSON keyframe data into clips and writes their values onto scene objects. FromField takes
 * an inline object or an asset name and passes the object to FromJson, which filters the tracks,
 * sorts their keys and stores them behind a shared pointer to const, so copies of a clip use the
 * same tracks. Sample walks those tracks: it finds the target, lets Evaluate turn the time into a
 * number and has Apply write that to one property. A clip keeps no playback position; the caller
 * passes the time in.
 */
#include "engine/AnimationClip.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

bool ParseProperty(const std::string& s, ClipTrack::Property& out) {
    using P = ClipTrack::Property;
    static const std::pair<const char*, P> names[] = {
        {"positionX", P::PositionX}, {"positionY", P::PositionY}, {"anchoredX", P::AnchoredX},
        {"anchoredY", P::AnchoredY}, {"scale", P::Scale},         {"scaleX", P::ScaleX},
        {"scaleY", P::ScaleY},       {"rotation", P::Rotation},   {"alpha", P::Alpha}};
    for (const auto& [name, p] : names)
        if (s == name) {
            out = p;
            return true;
        }
    return false;
}

void Apply(SceneObject& o, ClipTrack::Property p, float v) {
    using P = ClipTrack::Property;
    // The setters take whole vectors, so the current values are read first and the axes a track
    // does not drive are handed back unchanged.
    Vec3 pos = o.LocalPosition(), scale = o.LocalScale();
    switch (p) {
    case P::PositionX: o.SetLocalPosition({v, pos.y, pos.z}); break;
    case P::PositionY: o.SetLocalPosition({pos.x, v, pos.z}); break;
    case P::AnchoredX:
    case P::AnchoredY: {
        auto& rt = RectTransform::Ensure(o);
        Vec2 a = rt.AnchoredPosition();
        rt.SetAnchoredPosition(p == P::AnchoredX ? Vec2{v, a.y} : Vec2{a.x, v});
        break;
    }
    case P::Scale: o.SetLocalScale({v, v, scale.z}); break;
    case P::ScaleX: o.SetLocalScale({v, scale.y, scale.z}); break;
    case P::ScaleY: o.SetLocalScale({scale.x, v, scale.z}); break;
    case P::Rotation: o.SetLocalRotation(v); break;
    case P::Alpha:
        if (auto* g = o.GetComponent<CanvasGroup>()) g->SetAlpha(v);
        else if (auto* gr = o.GetComponent<Graphic>()) gr->SetAlpha(v);
        else if (auto* s = o.GetComponent<SpriteRenderer>()) s->SetAlpha(v);
        break;
    }
}

} // namespace

float ClipTrack::Evaluate(float time) const {
    // Sample still writes this 0 to the property of a track without keys.
    if (keys.empty()) return 0;
    if (time <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        // Stops at the first key not before time. Where two keys share a time, that exact time
        // reads the first of them and later times start from the second, which makes a step.
        if (time > keys[i].first) continue;
        auto [t0, v0] = keys[i - 1];
        auto [t1, v1] = keys[i];
        return t1 > t0 ? LerpUnclamped(v0, v1, (time - t0) / (t1 - t0)) : v1;
    }
    return keys.back().second;
}

AnimationClip AnimationClip::FromJson(const Json& j) {
    AnimationClip clip;
    clip.name = j.value("name", std::string());
    clip.length = j.value("length", 1.0f);
    clip.loop = j.value("loop", false);
    auto curves = std::make_shared<ClipCurves>();
    if (auto it = j.find("tracks"); it != j.end() && it->is_array()) {
        for (const auto& t : *it) {
            if (!t.is_object()) continue;
            ClipTrack track;
            track.path = t.value("path", std::string());
            std::string prop = t.value("property", std::string());
            if (!ParseProperty(prop, track.property)) {
                Log::Warning("Animation clip '" + clip.name + "' has an unknown property '" + prop + "'.");
                continue;
            }
            if (auto k = t.find("keys"); k != t.end() && k->is_array())
                for (const auto& key : *k)
                    if (key.is_array() && key.size() >= 2 && key[0].is_number() && key[1].is_number())
                        track.keys.emplace_back(key[0].get<float>(), key[1].get<float>());
            // Pairs compare by time and then by value, so keys sharing a time end up lowest value
            // first, whatever their order in the JSON.
            std::sort(track.keys.begin(), track.keys.end());
            curves->tracks.push_back(std::move(track));
        }
    }
    // Without tracks the pointer stays null, which Sample takes as nothing to apply.
    if (!curves->tracks.empty()) clip.curves = std::move(curves);
    return clip;
}

std::optional<AnimationClip> AnimationClip::FromField(const Json& j) {
    if (j.is_object()) return FromJson(j);
    if (j.is_string()) {
        auto asset = Assets::ReadJson(j.get<std::string>());
        if (asset && asset->is_object()) return FromJson(*asset);
    }
    return std::nullopt;
}

void AnimationClip::Sample(SceneObject& root, float time) const {
    if (!curves) return;
    // Tracks apply in order, so a "scaleX" track after a "scale" track on the same object
    // overrides its x. A path that finds no object is skipped.
    for (const auto& track : curves->tracks) {
        SceneObject* target = track.path.empty() ? &root : root.Find(track.path);
        if (target) Apply(*target, track.property, track.Evaluate(time));
    }
}

} // namespace engine
