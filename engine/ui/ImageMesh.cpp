/*
 * Turns a rectangle, a texture region and border or fill settings into quads and triangle fans.
 * BuildImageMesh clears the mesh and takes one path: Sliced for images with a border, Filled for
 * partial ones, otherwise a single quad. The last two share a Mapper, which derives uv from
 * position, so cutting the geometry reveals part of the image instead of squeezing it. Positions
 * grow upwards while v grows downwards, so both mappings flip the vertical axis.
 */
#include "engine/ui/ImageMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine::ui {
namespace {

struct Mapper {
    Rect rect;
    Rect uv;
    Color32 color;
    UiVertex At(Vec2 p) const {
        // A zero-sized rect would divide by zero; it samples the left or top edge of uv instead.
        float fx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
        float fy = rect.height != 0 ? (rect.yMax() - p.y) / rect.height : 0;
        return {p, color, {uv.x + fx * uv.width, uv.y + fy * uv.height}};
    }
    void Quad(UiMesh& m, Rect r) const {
        m.AddQuad(At({r.x, r.yMax()}), At({r.xMax(), r.yMax()}), At({r.xMax(), r.y}), At({r.x, r.y}));
    }
};

// Shrinks one side to match the sprite's ratio and shares the freed space out by pivot. A 200x100
// sprite in a 100x100 rect gives h = 50, and pivot.y 0.5 raises y by 25. An empty sprite or rect
// has no usable ratio and returns unchanged.
Rect PreserveAspect(Rect rect, Vec2 sprite, Vec2 pivot) {
    if (sprite.x <= 0 || sprite.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    float spriteRatio = sprite.x / sprite.y;
    float rectRatio = rect.width / rect.height;
    if (spriteRatio > rectRatio) {
        float h = rect.width / spriteRatio;
        rect.y += (rect.height - h) * pivot.y;
        rect.height = h;
    } else {
        float w = rect.height * spriteRatio;
        rect.x += (rect.width - w) * pivot.x;
        rect.width = w;
    }
    return rect;
}

void Sliced(UiMesh& mesh, Rect rect, const ImageGeometry& g, Color32 color) {
    float left = g.border.x, bottom = g.border.y, right = g.border.width, top = g.border.height;
    // Borders wider than the rect shrink in proportion so the corners still meet.
    float sx = left + right > rect.width && left + right > 0 ? rect.width / (left + right) : 1.f;
    float sy = bottom + top > rect.height && bottom + top > 0 ? rect.height / (bottom + top) : 1.f;
    // Grid lines of the nine cells. With width 30, left 20 and right 40, sx is 0.5 and the lines
    // fall at 0, 10, 10 and 30, so the middle column vanishes.
    float xs[4] = {rect.x, rect.x + left * sx, rect.xMax() - right * sx, rect.xMax()};
    float ys[4] = {rect.y, rect.y + bottom * sy, rect.yMax() - top * sy, rect.yMax()};
    float us[4] = {g.uv.x, g.uv.x, g.uv.xMax(), g.uv.xMax()};
    // Runs from yMax down to y because ys runs bottom to top.
    float vs[4] = {g.uv.yMax(), g.uv.yMax(), g.uv.y, g.uv.y};
    // Uses the unscaled borders, so a shrunken corner still shows its whole part of the sprite.
    // Without a sprite size the inner lines stay on the outer ones, and the middle cell spans all
    // of uv.
    if (g.spriteSize.x > 0 && g.spriteSize.y > 0) {
        us[1] += left / g.spriteSize.x * g.uv.width;
        us[2] -= right / g.spriteSize.x * g.uv.width;
        vs[1] -= bottom / g.spriteSize.y * g.uv.height;
        vs[2] += top / g.spriteSize.y * g.uv.height;
    }
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) continue;
            UiVertex tl{{xs[ix], ys[iy + 1]}, color, {us[ix], vs[iy + 1]}};
            UiVertex tr{{xs[ix + 1], ys[iy + 1]}, color, {us[ix + 1], vs[iy + 1]}};
            UiVertex br{{xs[ix + 1], ys[iy]}, color, {us[ix + 1], vs[iy]}};
            UiVertex bl{{xs[ix], ys[iy]}, color, {us[ix], vs[iy]}};
            mesh.AddQuad(tl, tr, br, bl);
        }
    }
}

// Where a ray from c at the angle (degrees) leaves the rect.
Vec2 Exit(Rect r, Vec2 c, float degrees) {
    float a = degrees * std::numbers::pi_v<float> / 180.f;
    float dx = std::cos(a), dy = std::sin(a);
    // The nearest side ahead of the ray wins. The thresholds skip sides parallel to it: the float
    // cosine of 90 degrees is not exactly zero, and from a centre on the left edge it would
    // otherwise give t = 0 and collapse the ray onto c.
    float t = 1e30f;
    if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.x - c.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.y - c.y) / dy);
    return {c.x + dx * t, c.y + dy * t};
}

// The part of the rect inside a sector from c, as a fan of triangles.
void Sector(UiMesh& mesh, const Mapper& map, Vec2 c, float start, float sweep, bool clockwise) {
    if (sweep <= 0) return;
    float dir = clockwise ? -1.f : 1.f;
    std::vector<std::pair<float, Vec2>> points{{0.f, Exit(map.rect, c, start)}};
    const Rect& r = map.rect;
    for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.xMax(), r.y}, Vec2{r.xMax(), r.yMax()}, Vec2{r.x, r.yMax()}}) {
        Vec2 d = corner - c;
        // A corner that is itself the centre, as in Radial90, has no direction.
        if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f) continue;
        float angle = std::atan2(d.y, d.x) * 180.f / std::numbers::pi_v<float>;
        // Degrees travelled from start in the sweep direction. Clockwise from 90, a corner at 45
        // gives (45 - 90) * -1 + 720 = 765, hence 45. The 720 keeps the fmod operand positive for
        // the starts Filled passes, -90 to 360.
        float delta = std::fmod((angle - start) * dir + 720.f, 360.f);
        // Corners on either end of the sweep are dropped, since Exit already supplies those
        // points.
        if (delta > 1e-3f && delta < sweep - 1e-3f) points.push_back({delta, corner});
    }
    // Corners were gathered in rect order; the fan needs them in sweep order, between the two Exit
    // points.
    std::sort(points.begin() + 1, points.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    points.push_back({sweep, Exit(map.rect, c, start + dir * sweep)});
    int centre = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back(map.At(c));
    for (const auto& [delta, p] : points) mesh.vertices.push_back(map.At(p));
    for (size_t k = 1; k < points.size(); ++k) {
        // Point k - 1 sits at centre + k, because the centre vertex comes first.
        int a = centre + static_cast<int>(k), b = a + 1;
        mesh.indices.insert(mesh.indices.end(), {centre, a, b});
    }
}

void Filled(UiMesh& mesh, const Mapper& map, const ImageGeometry& g) {
    float amount = std::clamp(g.fillAmount, 0.f, 1.f);
    if (amount <= 0) return;
    Rect r = map.rect;
    // Keeps the index inside the four-entry tables below; 5 becomes 1.
    int origin = g.fillOrigin & 3;
    switch (g.fillMethod) {
        case FillMethod::Horizontal: {
            Rect part = r;
            part.width = r.width * amount;
            if (origin == 1) part.x = r.xMax() - part.width;
            map.Quad(mesh, part);
            return;
        }
        case FillMethod::Vertical: {
            Rect part = r;
            part.height = r.height * amount;
            if (origin == 1) part.y = r.yMax() - part.height;
            map.Quad(mesh, part);
            return;
        }
        case FillMethod::Radial90: {
            const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
            const float quadrantStart[4] = {0, 270, 180, 90};  // the quadrant that points into the rect
            float low = quadrantStart[origin];
            // Both directions cover the same quadrant from opposite ends. For origin 1 at half
            // fill, clockwise runs from 360 to 315 and counter-clockwise from 270 to 315.
            Sector(mesh, map, corners[origin], g.fillClockwise ? low + 90 : low, 90 * amount,
                   g.fillClockwise);
            return;
        }
        case FillMethod::Radial180: {
            const Vec2 centres[4] = {
                {r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
            // The direction from each edge into the rect; the half turn starts 90 degrees to one
            // side of it.
            const float inward[4] = {90, 0, 270, 180};
            float n = inward[origin];
            Sector(mesh, map, centres[origin], g.fillClockwise ? n + 90 : n - 90, 180 * amount,
                   g.fillClockwise);
            return;
        }
        case FillMethod::Radial360: {
            const float starts[4] = {270, 0, 90, 180};
            Sector(mesh, map, r.center(), starts[origin], 360 * amount, g.fillClockwise);
            return;
        }
    }
}

}  // namespace

void BuildImageMesh(UiMesh& mesh, Rect rect, const ImageGeometry& g, Color color) {
    mesh.Clear();
    Color32 c = ToColor32(color);
    // A sliced image with no border falls through to the plain quad, still without aspect
    // correction.
    if (g.type == ImageType::Sliced &&
        (g.border.x > 0 || g.border.y > 0 || g.border.width > 0 || g.border.height > 0)) {
        Sliced(mesh, rect, g, c);
        return;
    }
    if (g.preserveAspect && g.type != ImageType::Sliced) rect = PreserveAspect(rect, g.spriteSize, g.pivot);
    // Mapper copies the rect, so the aspect has to be settled first.
    Mapper map{rect, g.uv, c};
    if (g.type == ImageType::Filled) {
        Filled(mesh, map, g);
    } else {
        map.Quad(mesh, rect);
    }
}

}  // namespace engine::ui
