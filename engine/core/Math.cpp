/*
 * Does the rotation, matrix and smoothing arithmetic behind placement. Quat::FromEuler turns
 * degrees into a quaternion, Mat4::TRS joins that with a position and scale, and matrix products
 * chain the results so that the right-hand one acts first. TRS and the multiply methods depend on
 * column-major storage, and ToEuler on the order of factors in FromEuler, so these have to change
 * together. SmoothDamp stands apart: what it carries between calls is the velocity its caller
 * keeps.
 */
#include "engine/core/Math.h"

namespace engine {

// The product turns by b first and then by a, so swapping the operands gives another rotation in
// general.
Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
    // v' = v + 2w (u x v) + 2 u x (u x v)
    Vec3 u{q.x, q.y, q.z};
    auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    // The doubled cross product serves both terms of the formula, which avoids building a matrix
    // for one vector. The formula holds for a unit q; another length would distort the result.
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    float len = axis.Length();
    // A zero axis has no direction and would divide by zero below, so it yields the identity.
    if (len == 0) return {};
    float half = degrees * kDeg2Rad * 0.5f;
    // Dividing by the length makes any nonzero axis work: 90 degrees about (0, 0, 2) gives s =
    // 0.7071 / 2, hence z = 0.7071 and w = 0.7071, a unit quaternion.
    float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::FromEuler(Vec3 d) {
    // Most objects never turn; the product below gives exactly this for three positive zeros.
    if (d.x == 0 && d.y == 0 && d.z == 0 && !std::signbit(d.x) && !std::signbit(d.y) && !std::signbit(d.z))
        return {};
    // Turning about z alone is the next most common; the first two factors are then exactly the
    // identity, and so is their product.
    if (d.x == 0 && d.y == 0 && !std::signbit(d.x) && !std::signbit(d.y))
        return Quat{} * AngleAxis(d.z, {0, 0, 1});
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vec3 Quat::ToEuler() const {
    // Inverse of FromEuler (R = Ry * Rx * Rz).
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would return NaN.
    sinX = Clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // With x at 90 degrees up or down, y and z turn about the same line and only their combination
    // can be recovered. All of it goes to y: angles (90, 30, 10) come back as (90, 20, 0), the
    // same rotation.
    if (std::fabs(sinX) > 0.99999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg * -1.0f;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRad2Deg;
        // Both arguments carry the cosine of x as a common factor. It is positive in this branch,
        // so it cancels out of the ratio without changing the quadrant; the z line relies on the
        // same thing.
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
    }
    auto wrap = [](float a) {
        float r = std::fmod(a, 360.0f);
        if (r < 0) r += 360.0f;
        // A tiny negative angle such as -0.000001 plus 360 rounds to exactly 360 in a float, so
        // this second step is needed to keep the result below 360.
        if (r >= 360.0f) r -= 360.0f;
        return r;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

// Scales first, then rotates, then translates. The first three columns are the rotated axes, each
// multiplied by its own scale, and the fourth is the position. The rotation terms assume q has
// unit length.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = (2 * (xy + wz)) * s.x;
    r.m[2] = (2 * (xz - wy)) * s.x;
    r.m[3] = 0;
    r.m[4] = (2 * (xy - wz)) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = (2 * (yz + wx)) * s.y;
    r.m[7] = 0;
    r.m[8] = (2 * (xz + wy)) * s.z;
    r.m[9] = (2 * (yz - wx)) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    // A column at a time, so the four rows add up side by side; each element still sums its
    // products from zero in the same order.
    // Unrolled whole: the loop counters cost more than the sixteen vector steps themselves.
    Mat4 r;
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c) {
        float sum[4] = {0, 0, 0, 0};
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            // Column c of the result is the sum of a's columns, each weighted by one element from
            // column c of b.
            const float factor = b.m[c * 4 + k];
            for (int row = 0; row < 4; ++row) sum[row] += a.m[k * 4 + row] * factor;
        }
        for (int row = 0; row < 4; ++row) r.m[c * 4 + row] = sum[row];
    }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Matrices from TRS have a last row of 0, 0, 0, 1, so w is 1 and the division is skipped. A w
    // of 0 has no finite point, and the undivided values are returned.
    if (w != 1.0f && w != 0.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the fourth column, so directions and offsets turn and scale but do not move.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::Inverse() const {
    const float* a = m;
    float inv[16];
    // Each entry is a signed 3x3 determinant of the remaining elements, already placed in
    // transposed position, so dividing by the determinant is all that is left to do.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column of a, whose cofactors sit in the first row of inv: 0, 4, 8
    // and 12.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A zero scale makes the matrix singular; give back zeros rather than infinities.
    if (det == 0) {
        for (float& v : r.m) v = 0;
        return r;
    }
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
    return r;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite, at most about 20000, for a zero or negative smoothTime.
    smoothTime = smoothTime > 0.0001f ? smoothTime : 0.0001f;
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) without calling it. With smoothTime 0.5 and dt 0.25, omega is 4, x is 1
    // and e is 1 / 2.715 = 0.368.
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // Has to be computed before velocity is overwritten, as it needs the old one. Going from 0 to
    // 10 at rest with the values above, change and temp are both -10, so out is 10 - 20 * 0.368 =
    // 2.63.
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Both sides agree when a step has gone past the target: from 0 towards 10, an out of 10.2
    // makes both true, so the value lands on 10 and stops.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

}  // namespace engine
