/*
 * Defines the points, colours and rectangles that are passed around by value, with the scalar
 * helpers used on them, all inline. Vec2 converts implicitly to Vec3 with z set to 0, and xy()
 * drops z again. Colours are calculated as floats in Color and cross to and from stored bytes
 * through From and To32. Equality on Vec2, Vec3, Color and Rect tolerates small differences, while
 * Color32 compares exactly.
 */
#pragma once
// Small value types shared by the engine and the game: points, colours and the
// rounding and comparison rules the game relies on.
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    float Length() const { return std::sqrt(x * x + y * y); }
    // Leaves out the square root, so compare it with a squared limit: the 1e-10 used by operator==
    // means a distance of about 0.00001.
    float SqrLength() const { return x * x + y * y; }
    // Points are equal when the squared distance is below 1e-10.
    bool operator==(Vec2 o) const { return (*this - o).SqrLength() < 1e-10f; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // Here t is not clamped, unlike in the scalar Lerp below: t = 1.5 goes past b by half the
    // distance.
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    bool operator==(Vec3 o) const {
        float dx = x - o.x, dy = y - o.y, dz = z - o.z;
        return dx * dx + dy * dy + dz * dz < 1e-10f;
    }
};

// 8-bit RGBA pixel as stored in images.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
};

// Colour with four float channels in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    // A default Color is fully transparent, because a starts at 0; giving three channels to the
    // other constructor makes an opaque one.
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color From(Color32 c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
    Color32 To32() const {
        auto ch = [](float v) {
            // Clamping comes first because a value such as 1.2 would give 306, which does not fit
            // in a byte. After it, 0.5 becomes 127.5 and lround takes that up to 128.
            float c = v < 0 ? 0 : (v > 1 ? 1 : v);
            return static_cast<uint8_t>(std::lround(c * 255.f));
        };
        return {ch(r), ch(g), ch(b), ch(a)};
    }
    // Equal when the summed squared channel difference is below 1e-10.
    bool operator==(const Color& o) const {
        float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
        return dr * dr + dg * dg + db * db + da * da < 1e-10f;
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Cyan() { return {0, 1, 1, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle: x, y of the bottom-left corner, width and height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    // The corners are not sorted, so a max below min gives a negative size, and Contains is then
    // false for every point.
    static constexpr Rect MinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // All four edges count as inside, so a point on the shared edge of two touching rectangles is
    // in both.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect& o) const {
        return Min() == o.Min() && Size() == o.Size();
    }
};

// Rounds to the nearest integer, halves to the even one.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// Taking double directly avoids narrowing to float before rounding. In the default rounding mode
// 2.5 gives 2 and 3.5 gives 4.
inline int RoundToInt(double v) { return static_cast<int>(std::nearbyint(v)); }

inline bool Approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    // The tolerance grows with the larger value: around 1000 it is 0.001. The denormal term keeps
    // it above zero, so that 0 equals 0 under the strict comparison.
    return std::fabs(b - a) < std::fmax(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.f);
}

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }

} // namespace engine
