/*
 * Pulls the hint circles' centres out of SVG text with GLib's streaming markup parser. OnStart
 * pushes one Frame per open element and OnEnd pops it, so a child inherits its parent's transform
 * and flags. Centres are gathered in document order, and ParseHints judges the number of hint
 * groups and circles once the whole text is read.
 */
#include "levelc/HintParser.h"

#include <cstring>
#include <glib.h>

namespace levelc {

namespace {

// Copied from parent to child on entry, so leaving an element restores the outer state by a mere
// pop.
struct Frame {
    Affine toCanvas;
    bool inHints = false;
    bool plain = true; // this element and all its ancestors are the root <svg> or <g> groups
};

struct ParseState {
    std::vector<Frame> stack;
    HintParse result;
    int hintGroups = 0;
};

// Drops a namespace prefix, so "svg:circle" is treated as "circle".
std::string LocalName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// names ends with a null pointer, and values runs parallel to it.
const char* Attribute(const char** names, const char** values, const char* wanted) {
    for (int i = 0; names[i]; ++i)
        if (std::strcmp(names[i], wanted) == 0) return values[i];
    return nullptr;
}

// Setting the error makes GLib stop parsing, and the message comes back through ParseHints as the
// result's error.
void SetError(GError** error, const std::string& message) {
    g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT, message.c_str());
}

bool ReadCentre(const Frame& frame, const char** names, const char** values, ParseState& st, GError** error) {
    Point p;
    for (auto [attr, out] : {std::pair{"cx", &p.x}, std::pair{"cy", &p.y}}) {
        const char* text = Attribute(names, values, attr);
        if (!text) continue; // absent means 0
        auto v = ParseLength(text);
        if (!v) {
            // The number in the message is the count of centres read so far, so the first circle
            // is 0.
            SetError(error, "hint circle " + std::to_string(st.result.centres.size()) + " has " + attr +
                                "=\"" + text + "\"; use plain numbers");
            return false;
        }
        *out = *v;
    }
    // Stored in canvas coordinates, with the transforms of the circle and its ancestors applied.
    st.result.centres.push_back(frame.toCanvas.Apply(p));
    return true;
}

void OnStart(GMarkupParseContext*, const char* rawName, const char** names, const char** values, void* user,
             GError** error) {
    auto& st = *static_cast<ParseState*>(user);
    std::string name = LocalName(rawName);
    bool root = st.stack.empty();
    Frame frame = root ? Frame{} : st.stack.back();
    if (const char* t = Attribute(names, values, "transform")) {
        if (root) return SetError(error, "a transform on the root <svg> is not supported");
        std::string why;
        auto m = ParseTransform(t, &why);
        if (!m) return SetError(error, "<" + name + ">: " + why);
        // The frame already holds the ancestors' transforms, so the element's own is combined with
        // them here, before a circle's centre is read.
        frame.toCanvas = frame.toCanvas.Then(*m);
    }
    const char* id = Attribute(names, values, "id");
    if (id && std::strcmp(id, "hints") == 0) {
        if (name != "g") return SetError(error, "the element with id \"hints\" must be a <g> group");
        // At this point plain still describes the ancestors only, as it is updated further down. A
        // hints group under <defs>, for example, is refused.
        if (!frame.plain)
            return SetError(error, "the hints group must sit in the root or in plain <g> groups");
        if (frame.inHints) return SetError(error, "a hints group inside the hints group");
        frame.inHints = true;
        // Nested groups are refused above, but two side by side both count and are rejected after
        // the parse.
        ++st.hintGroups;
    } else if (frame.inHints) {
        if (name == "circle") {
            // Returning without a push is fine, as the error ends the parse and no matching OnEnd
            // follows.
            if (!ReadCentre(frame, names, values, st, error)) return;
        } else if (name != "g" && name != "title" && name != "desc") {
            return SetError(error, "<" + name + "> in the hints group; hints are <circle> elements");
        }
    }
    // Once false it stays false for all descendants, because they copy it.
    frame.plain = frame.plain && (root || name == "g");
    st.stack.push_back(frame);
}

void OnEnd(GMarkupParseContext*, const char*, void* user, GError**) {
    auto& st = *static_cast<ParseState*>(user);
    st.stack.pop_back();
}

} // namespace

HintParse ParseHints(const std::string& svgText) {
    ParseState st;
    GMarkupParser parser{};
    parser.start_element = OnStart;
    parser.end_element = OnEnd;
    GMarkupParseContext* ctx =
        g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, &st, nullptr);
    GError* err = nullptr;
    // The second call is needed to notice text that stops with elements still open.
    bool parsed =
        g_markup_parse_context_parse(ctx, svgText.data(), static_cast<gssize>(svgText.size()), &err) &&
        g_markup_parse_context_end_parse(ctx, &err);
    g_markup_parse_context_free(ctx);
    HintParse& r = st.result;
    if (!parsed) {
        r.error = err && err->message ? err->message : "unreadable XML";
        if (err) g_error_free(err);
        // Centres read before the error are dropped, so a failed parse hands out no partial list.
        r.centres.clear();
        return r;
    }
    if (st.hintGroups == 0) {
        r.error = "missing layer \"hints\" (<g id=\"hints\">)";
    } else if (st.hintGroups > 1) {
        r.error = "more than one element with id \"hints\"";
    } else if (r.centres.empty()) {
        r.error = "the hints group has no <circle> elements";
    } else {
        r.ok = true;
    }
    return r;
}

} // namespace levelc
