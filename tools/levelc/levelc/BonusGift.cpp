/*
 * Adds the closing gift to a bonus level's JSON template. AttachBonusGift appends a logic
 * component to the template's root and a child object that carries the animator and three sprite
 * parts. The logic refers to that child by name, so the two entries belong together. The template
 * is changed in place by appending, so calling this twice on one template would add a second gift.
 */
#include "levelc/BonusGift.h"

namespace levelc {

using json = nlohmann::ordered_json;

namespace {

// The three parts share one 512 px canvas, 6.4 world units wide, so they line up at the
// gift's origin; sorted above the picture, the piece and the hint dots.
json Part(const char* name, const char* image, int order, double alpha = 1.0) {
    json sprite = {{"type", "SpriteRenderer"},
                   {"m_image", std::string("/ui/gift/") + image},
                   {"m_sortingOrder", order},
                   {"m_pixelsPerUnit", 80.0}};
    // The colour is written only when it differs from opaque white: the glow passes 0.0 and gets
    // [1, 1, 1, 0], while the box and lid have no m_color at all.
    if (alpha != 1.0) sprite["m_color"] = {1.0, 1.0, 1.0, alpha};
    // Spelled as json::array because a braced list with one object in it may be read as that
    // object rather than as a list.
    return {{"name", name}, {"components", json::array({sprite})}};
}

// SetAvailable leads from Idle to Available, which goes on to Closed by exitTime alone. SetOpen
// leads to Open from either of those two, so the gift can open before the Available clip has
// ended. With both parameters false, any state returns to Idle.
json GiftAnimator() {
    auto state = [](const char* name, const char* clip) {
        json s = {{"name", name}};
        // Idle passes null and so gets no "clip" key.
        if (clip) s["clip"] = std::string("ui/gift/") + clip;
        return s;
    };
    auto when = [](const char* from, const char* to, json conditions) {
        return json{{"from", from}, {"to", to}, {"conditions", std::move(conditions)}};
    };
    return {{"type", "Animator"},
            {"defaultState", "Idle"},
            {"parameters", {{"SetAvailable", false}, {"SetOpen", false}}},
            {"states", json::array({state("Idle", nullptr), state("Available", "GiftAvailable.json"),
                                    state("Closed", "GiftClosed.json"), state("Open", "GiftOpen.json")})},
            {"transitions", json::array({when("Available", "Open", {{"SetOpen", true}}),
                                         when("Closed", "Open", {{"SetOpen", true}}),
                                         {{"from", "Available"}, {"to", "Closed"}, {"exitTime", true}},
                                         when("Idle", "Available", {{"SetAvailable", true}}),
                                         when("any", "Idle", {{"SetAvailable", false}, {"SetOpen", false}})})}};
}

} // namespace

void AttachBonusGift(json& levelTemplate) {
    // If the template has no "components" yet, operator[] creates a null entry, and push_back
    // turns it into an array.
    levelTemplate["components"].push_back({{"type", "BonusLevelLogic"},
                                           {"m_animatedObject", "@Gift"},
                                           {"m_animator", "@Gift"},
                                           {"m_openDuration", kGiftOpenDuration}});
    // The name must stay equal to the "@Gift" references above. Sorting orders 6, 7 and 8 stack
    // the glow, box and lid from back to front.
    levelTemplate["children"].push_back(
        {{"name", "Gift"},
         {"active", false},
         {"position", {0.0, -0.4, 0.0}},
         {"components", json::array({GiftAnimator()})},
         {"children", json::array({Part("Glow", "gift_glow.png", 6, 0.0), Part("Box", "gift_box.png", 7),
                                   Part("Lid", "gift_lid.png", 8)})}});
}

} // namespace levelc
