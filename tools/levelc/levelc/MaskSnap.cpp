#include "levelc/MaskSnap.h"

#include <cstdio>
#include <vector>

namespace levelc {

namespace {

constexpr int kNearDistance = 60;  // within this RGB distance a pixel simply is that class
constexpr int kBlendDistance = 40; // how far an edge pixel may sit from the line between two classes
constexpr int kBlendReach = 2;     // the classes an edge pixel may blend, within this many pixels
constexpr uint8_t kOpaque = 250;

struct Rgb {
    int r, g, b;
};

// Straight colour composited over the white background, since that is what the player sees.
Rgb OverWhite(engine::Color32 c) {
    auto ch = [a = c.a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

int DistanceSq(Rgb p, engine::Color32 c) {
    int dr = p.r - c.r, dg = p.g - c.g, db = p.b - c.b;
    return dr * dr + dg * dg + db * db;
}

int Nearest(Rgb p, int* distSq) {
    int best = 0;
    *distSq = DistanceSq(p, kMaskColours[0]);
    for (int k = 1; k < kMaskClassCount; ++k) {
        int d = DistanceSq(p, kMaskColours[k]);
        if (d < *distSq) {
            *distSq = d;
            best = k;
        }
    }
    return best;
}

// The class p blends towards on the segment a..b, or -1 when p is not near that segment.
int BlendEnd(Rgb p, int a, int b) {
    const auto& ca = kMaskColours[a];
    const auto& cb = kMaskColours[b];
    double ux = cb.r - ca.r, uy = cb.g - ca.g, uz = cb.b - ca.b;
    double vx = p.r - ca.r, vy = p.g - ca.g, vz = p.b - ca.b;
    double t = (ux * vx + uy * vy + uz * vz) / (ux * ux + uy * uy + uz * uz);
    if (t < 0 || t > 1) return -1;
    double dx = vx - t * ux, dy = vy - t * uy, dz = vz - t * uz;
    if (dx * dx + dy * dy + dz * dz > kBlendDistance * kBlendDistance) return -1;
    return t < 0.5 ? a : b;
}

} // namespace

char ZoneLetter(MaskClass c) {
    static constexpr char kLetters[] = "wRGBCMk";
    return kLetters[static_cast<int>(c)];
}

const char* ClassName(MaskClass c) {
    static constexpr const char* kNames[] = {"white", "red", "green", "blue", "cyan", "magenta", "black"};
    return kNames[static_cast<int>(c)];
}

bool ClassOf(engine::Color32 c, MaskClass* out) {
    for (int k = 0; k < kMaskClassCount; ++k) {
        if (kMaskColours[k] == c) {
            *out = static_cast<MaskClass>(k);
            return true;
        }
    }
    return false;
}

std::string HexColour(engine::Color32 c) {
    char buf[16];
    if (c.a == 255)
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return buf;
}

SnapResult SnapMask(const engine::Image& rendered) {
    const int w = rendered.Width(), h = rendered.Height();
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<int8_t> cls(n, -1);
    std::vector<int8_t> nearest(n, 0);
    for (size_t i = 0; i < n; ++i) {
        engine::Color32 c = rendered.Pixels()[i];
        int d = 0;
        nearest[i] = static_cast<int8_t>(Nearest(OverWhite(c), &d));
        if (c.a >= kOpaque && d <= kNearDistance * kNearDistance) cls[i] = nearest[i];
    }

    SnapResult result;
    result.mask = engine::Image(w, h);
    bool haveFirst = false;
    // Top row first so that the reported pixel is the first one an author reading the SVG would meet.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            int k = cls[i];
            engine::Color32 c = rendered.Pixels()[i];
            if (k < 0 && c.a >= kOpaque) {
                unsigned around = 0;
                for (int dy = -kBlendReach; dy <= kBlendReach; ++dy)
                    for (int dx = -kBlendReach; dx <= kBlendReach; ++dx)
                        if (rendered.Contains(x + dx, y + dy)) {
                            int j = cls[static_cast<size_t>(y + dy) * w + x + dx];
                            if (j >= 0) around |= 1u << j;
                        }
                Rgb p = OverWhite(c);
                for (int a = 0; a < kMaskClassCount && k < 0; ++a)
                    for (int b = a + 1; b < kMaskClassCount && k < 0; ++b)
                        if ((around >> a & 1) && (around >> b & 1)) k = BlendEnd(p, a, b);
            }
            if (k < 0) {
                if (!haveFirst) {
                    haveFirst = true;
                    result.firstOffX = x;
                    result.firstOffY = h - 1 - y;
                    result.firstOffColour = c;
                }
                ++result.offPixels;
                k = nearest[i];
            }
            result.mask.Pixels()[i] = kMaskColours[k];
        }
    }
    return result;
}

} // namespace levelc
