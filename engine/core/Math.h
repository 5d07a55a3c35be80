// Small value types for 2D/3D placement: vectors, colours, rectangles, quaternions and 4x4 matrices.
#pragma once

#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
// Angles are in degrees at the interface and in radians only inside the trigonometric calls.
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    // Does not check for zero: the components then become infinite or NaN.
    friend Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    Vec2& operator+=(Vec2 b) { return *this = *this + b; }
    Vec2& operator-=(Vec2 b) { return *this = *this - b; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    // Compares components exactly; Approximately is the one to use on computed values.
    friend bool operator==(Vec2 a, Vec2 b) = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit on purpose of mixed arithmetic: a Vec2 can be passed or added where a Vec3 is
    // expected and takes z = 0.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    // Explicit because it drops z, so the loss has to be written out at the call.
    explicit operator Vec2() const { return {x, y}; }

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Multiplies component by component, as for nested scales; Dot is the product that sums.
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

// Channels are plain floats that no operator clamps, so sums and differences may leave 0 to 1. The
// default is opaque black, not transparent.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    // Scales alpha along with the colour, which Lerp needs in order to blend all four channels.
    friend Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend bool operator==(Color x, Color y) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    // The low edges belong to the rectangle and the high edges do not, so a point on the border
    // between two adjacent ones is in just one of them. A zero or negative width or height
    // contains nothing.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Rotation as a unit quaternion; Euler angles are applied z, then x, then y.
struct Quat {
    // The default is the identity rotation, not four zeros.
    float x = 0, y = 0, z = 0, w = 1;

    static Quat Identity() { return {}; }
    static Quat FromEuler(Vec3 degrees);
    static Quat AngleAxis(float degrees, Vec3 axis);
    Vec3 ToEuler() const;  // degrees, each in [0, 360)
    // Negating the vector part gives the inverse only at unit length, which spares a division.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    friend Quat operator*(Quat a, Quat b);
    friend Vec3 operator*(Quat q, Vec3 v);
};

// Column-major 4x4 matrix: m[column * 4 + row].
struct Mat4 {
    // The default is the identity, so a new matrix leaves points where they are.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 translation, Quat rotation, Vec3 scale);
    static Mat4 TRS(Vec3 translation, Vec3 eulerDegrees, Vec3 scale) {
        return TRS(translation, Quat::FromEuler(eulerDegrees), scale);
    }
    static Mat4 Translate(Vec3 t) { return TRS(t, Quat{}, Vec3::One()); }
    // Takes the row first although storage runs by column: at(0, 3) is m[12], the x of the
    // translation.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 Inverse() const;
    Vec3 MultiplyPoint(Vec3 p) const;
    Vec3 MultiplyVector(Vec3 v) const;
    // Reads the fourth column, which is where TRS puts the position; the product of two such
    // matrices keeps it there.
    Vec3 GetTranslation() const { return {m[12], m[13], m[14]}; }
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
};

// Does not limit t, so values outside 0 to 1 extrapolate: Lerp(2, 6, 0.25) is 3 and Lerp(2, 6,
// 1.5) is 8. Callers that must stay between the ends pass t through Clamp01.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline Color Lerp(Color a, Color b, float t) {
    return a + (b - a) * t;
}
// NaN fails both comparisons and comes back as NaN, and the same goes for Clamp.
inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Expects lo <= hi; otherwise the result depends on which bound is tested first.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// A critically damped spring towards target that takes about smoothTime; never overshoots.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// The tolerance is absolute up to magnitude 1 and grows with the larger value beyond it. Near 1000
// the default allows about 0.01, so 1000 and 1000.005 match, while 0 and 0.005 do not. NaN matches
// nothing, and two equal infinities do not match either, as their difference is NaN.
inline bool Approximately(float a, float b, float epsilon = 1e-5f) {
    float scale = std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= epsilon * scale;
}
// Each component is scaled by its own size, so a large x does not loosen the test on a small y.
inline bool Approximately(Vec2 a, Vec2 b, float e = 1e-5f) {
    return Approximately(a.x, b.x, e) && Approximately(a.y, b.y, e);
}
inline bool Approximately(Vec3 a, Vec3 b, float e = 1e-5f) {
    return Approximately(a.x, b.x, e) && Approximately(a.y, b.y, e) && Approximately(a.z, b.z, e);
}

}  // namespace engine
