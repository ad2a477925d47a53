#include "levelc/MaskSnap.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace levelc {

namespace {

constexpr int kNearDistance = 60;  // within this RGB distance a pixel simply is that class
constexpr int kBlendDistance = 40; // how far an edge pixel may sit from a mix of the classes around it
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

// Anti-aliasing mixes the classes that meet at a pixel: two along an edge, three where an edge
// meets a seam. The class with the largest share of the mix whose colour is nearest p, or -1 when
// p is not close to any mix of the classes in `around`.
int BlendClass(Rgb p, unsigned around) {
    int ids[kMaskClassCount];
    int n = 0;
    for (int k = 0; k < kMaskClassCount; ++k)
        if (around >> k & 1) ids[n++] = k;
    int best = -1;
    double bestDistSq = kBlendDistance * kBlendDistance;
    auto consider = [&](const int* cls, int count) {
        // Least-squares weights of p = A + u (B - A) + v (C - A), kept only inside the simplex.
        double e[2][3] = {}, q[3];
        const auto& a = kMaskColours[cls[0]];
        q[0] = p.r - a.r, q[1] = p.g - a.g, q[2] = p.b - a.b;
        for (int i = 1; i < count; ++i) {
            const auto& c = kMaskColours[cls[i]];
            e[i - 1][0] = c.r - a.r, e[i - 1][1] = c.g - a.g, e[i - 1][2] = c.b - a.b;
        }
        auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
        double w[2] = {0, 0};
        if (count == 2) {
            w[0] = dot(q, e[0]) / dot(e[0], e[0]);
        } else {
            double m00 = dot(e[0], e[0]), m01 = dot(e[0], e[1]), m11 = dot(e[1], e[1]);
            double det = m00 * m11 - m01 * m01;
            if (det == 0) return;
            double r0 = dot(q, e[0]), r1 = dot(q, e[1]);
            w[0] = (r0 * m11 - r1 * m01) / det;
            w[1] = (r1 * m00 - r0 * m01) / det;
        }
        double w0 = 1 - w[0] - w[1];
        if (w[0] < 0 || w[1] < 0 || w0 < 0) return;
        double d[3];
        for (int j = 0; j < 3; ++j)
            d[j] = q[j] - w[0] * e[0][j] - w[1] * e[1][j];
        double distSq = dot(d, d);
        if (distSq > bestDistSq) return;
        bestDistSq = distSq;
        double shares[3] = {w0, w[0], w[1]};
        int top = 0;
        for (int i = 1; i < count; ++i)
            if (shares[i] > shares[top]) top = i;
        best = cls[top];
    };
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            int pair[2] = {ids[i], ids[j]};
            consider(pair, 2);
            for (int k = j + 1; k < n; ++k) {
                int triple[3] = {ids[i], ids[j], ids[k]};
                consider(triple, 3);
            }
        }
    return best;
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

size_t SnapResult::FirstAreaPixels(int* x0, int* y0, int* x1, int* y1) const {
    if (!offPixels) return 0;
    const int w = mask.Width(), h = mask.Height();
    const int sx = firstOffX, sy = h - 1 - firstOffY; // back to image rows
    std::vector<bool> seen(off.size(), false);
    std::vector<int> stack{sy * w + sx};
    seen[static_cast<size_t>(sy) * w + sx] = true;
    *x0 = *x1 = sx, *y0 = *y1 = sy;
    size_t count = 0;
    while (!stack.empty()) {
        int j = stack.back();
        stack.pop_back();
        ++count;
        int x = j % w, y = j / w;
        *x0 = std::min(*x0, x), *x1 = std::max(*x1, x), *y0 = std::min(*y0, y), *y1 = std::max(*y1, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                size_t k = static_cast<size_t>(ny) * w + nx;
                if (off[k] && !seen[k]) seen[k] = true, stack.push_back(static_cast<int>(k));
            }
    }
    // SVG rows run top-down.
    int top = h - 1 - *y1, bottom = h - 1 - *y0;
    *y0 = top, *y1 = bottom;
    return count;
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
    result.off.assign(n, false);
    bool haveFirst = false;
    // Top row first so that the reported pixel is the first one an author reading the SVG would meet.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            int k = cls[i];
            engine::Color32 c = rendered.Pixels()[i];
            if (k < 0 && c.a >= kOpaque) {
                // White is always a candidate: at a seam between two zones the background shows
                // through the anti-aliasing of both.
                unsigned around = 1u << static_cast<int>(MaskClass::White);
                for (int dy = -kBlendReach; dy <= kBlendReach; ++dy)
                    for (int dx = -kBlendReach; dx <= kBlendReach; ++dx)
                        if (rendered.Contains(x + dx, y + dy)) {
                            int j = cls[static_cast<size_t>(y + dy) * w + x + dx];
                            if (j >= 0) around |= 1u << j;
                        }
                k = BlendClass(OverWhite(c), around);
            }
            if (k < 0) {
                if (!haveFirst) {
                    haveFirst = true;
                    result.firstOffX = x;
                    result.firstOffY = h - 1 - y;
                    result.firstOffColour = c;
                }
                ++result.offPixels;
                result.off[i] = true;
                k = nearest[i];
            }
            result.mask.Pixels()[i] = kMaskColours[k];
        }
    }
    return result;
}

} // namespace levelc
