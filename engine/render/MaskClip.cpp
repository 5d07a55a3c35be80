/*
 * Cuts a convex polygon against a convex mask one edge at a time. ClipHalf does each cut, and
 * Orientation supplies the sign that makes "inside" mean the same for either winding of the mask.
 * ClipInside narrows the polygon edge by edge, while ClipOutside also keeps what each cut takes
 * off. ClipApart and ClipContains answer the two cases where no cutting is needed.
 */
#include "engine/render/MaskClip.h"

#include <algorithm>

namespace engine {
namespace {

WorldVertex Mix(const WorldVertex& a, const WorldVertex& b, float t) {
    return {Lerp(a.position, b.position, t), Lerp(a.uv, b.uv, t), Lerp(a.color, b.color, t)};
}

// Positive when p lies to one side of the line a->b, negative on the other and zero on it; the
// size grows with the distance, which lets ClipHalf find crossings.
float Cross(Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Keeps the side of edge a->b where sign * cross >= 0.
ClipPolygon ClipHalf(const ClipPolygon& poly, Vec2 a, Vec2 b, float sign) {
    ClipPolygon out;
    if (poly.empty()) return out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const WorldVertex& cur = poly[i];
        const WorldVertex& next = poly[(i + 1) % poly.size()];
        const float dc = sign * Cross(a, b, cur.position);
        const float dn = sign * Cross(a, b, next.position);
        if (dc >= 0) out.push_back(cur);
        // The two ends lie on different sides, so dc - dn is never zero here. With dc = 3 and dn =
        // -1 the crossing is at t = 3/4, and position, uv and colour are all mixed there.
        if ((dc >= 0) != (dn >= 0)) out.push_back(Mix(cur, next, dc / (dc - dn)));
    }
    return out.size() >= 3 ? out : ClipPolygon{};
}

// The sum is twice the signed area, so reversing the order of the points flips the sign.
float Orientation(std::span<const Vec2> mask) {
    float area = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        const Vec2 a = mask[i], b = mask[(i + 1) % mask.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area >= 0 ? 1.f : -1.f;
}

}  // namespace

bool ClipApart(const ClipPolygon& subject, std::span<const Vec2> mask) {
    if (subject.empty() || mask.empty()) return true;
    Vec2 lo = subject[0].position, hi = lo;
    for (const WorldVertex& v : subject) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    }
    Vec2 mlo = mask[0], mhi = mlo;
    for (Vec2 m : mask) {
        mlo = {std::min(mlo.x, m.x), std::min(mlo.y, m.y)};
        mhi = {std::max(mhi.x, m.x), std::max(mhi.y, m.y)};
    }
    // Strict comparisons: boxes that only touch do not count as apart.
    return hi.x < mlo.x || mhi.x < lo.x || hi.y < mlo.y || mhi.y < lo.y;
}

// Testing the vertices is enough, since a half-plane that holds them all holds everything between
// them.
bool ClipContains(const ClipPolygon& subject, std::span<const Vec2> mask) {
    if (mask.size() < 3 || subject.size() < 3) return false;
    const float sign = Orientation(mask);
    for (size_t i = 0; i < mask.size(); ++i) {
        const Vec2 a = mask[i], b = mask[(i + 1) % mask.size()];
        for (const WorldVertex& v : subject) {
            // As ClipHalf keeps a vertex, so the two agree on what lies inside.
            if (!(sign * Cross(a, b, v.position) >= 0)) return false;
        }
    }
    return true;
}

std::vector<ClipPolygon> ClipInside(const ClipPolygon& subject, std::span<const Vec2> mask) {
    if (mask.size() < 3) return {};
    const float sign = Orientation(mask);
    ClipPolygon poly = subject;
    for (size_t i = 0; i < mask.size() && !poly.empty(); ++i) {
        poly = ClipHalf(poly, mask[i], mask[(i + 1) % mask.size()], sign);
    }
    if (poly.empty()) return {};
    return {poly};
}

std::vector<ClipPolygon> ClipOutside(const ClipPolygon& subject, std::span<const Vec2> mask) {
    if (mask.size() < 3) return {subject};
    const float sign = Orientation(mask);
    std::vector<ClipPolygon> pieces;
    // Piece i lies outside edge i and inside every edge before it, so the pieces never overlap.
    ClipPolygon rest = subject;
    for (size_t i = 0; i < mask.size() && !rest.empty(); ++i) {
        const Vec2 a = mask[i], b = mask[(i + 1) % mask.size()];
        ClipPolygon outside = ClipHalf(rest, a, b, -sign);
        if (!outside.empty()) pieces.push_back(std::move(outside));
        // Narrowed only after the outer piece is taken from it. A square mask in the middle of a
        // larger square gives four pieces, and the part left in rest at the end is the masked one,
        // which is dropped.
        rest = ClipHalf(rest, a, b, sign);
    }
    return pieces;
}

}  // namespace engine
