#include "engine/render/FrameRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Vertices compare as bytes; padding would make equal frames differ.
static_assert(sizeof(DrawVertex) == 4 * sizeof(float) + sizeof(Rgba8));

bool IsEmpty(const PixelRect& r) {
    return r.width <= 0 || r.height <= 0;
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Unite(const PixelRect& a, const PixelRect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

int64_t PixelsIn(const PixelRect& r) {
    return IsEmpty(r) ? 0 : int64_t{r.width} * r.height;
}

// Each area drawn again costs its commands sent once more; beyond this many, one bounding area is cheaper.
constexpr size_t kMostAreas = 16;
// Two areas whose bounding area is at most this much larger than the two together are drawn as one.
constexpr int64_t kJoinSlack = 32 * 32;

// Adds `r` to `areas`, joining it with any area it overlaps or lies close to, so the areas stay apart.
void AddArea(std::vector<PixelRect>& areas, PixelRect r) {
    if (IsEmpty(r)) return;
    for (size_t i = 0; i < areas.size();) {
        const PixelRect joined = Unite(areas[i], r);
        const bool overlap = !IsEmpty(Intersect(areas[i], r));
        if (overlap || PixelsIn(joined) <= PixelsIn(areas[i]) + PixelsIn(r) + kJoinSlack) {
            // The joined area may now reach one already passed.
            r = joined;
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    areas.push_back(r);
    if (areas.size() > kMostAreas) {
        PixelRect all;
        for (const PixelRect& a : areas) all = Unite(all, a);
        areas.assign(1, all);
    }
}

// Commands between the frames' equal ends matched in order one by one; longer runs than this compare place
// by place.
constexpr size_t kMostMatched = 64;

// Marks the longest run of pairs `same(i, j)` kept in order in both lists; what is left changed.
template <typename Same>
void MatchInOrder(size_t n, size_t m, Same same, std::vector<bool>& keptBefore, std::vector<bool>& keptNow) {
    // longest[i][j]: the longest run kept in order from before[i..] and now[j..].
    std::vector<uint16_t> longest((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint16_t& { return longest[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            at(i, j) = same(i, j) ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                  : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (same(i, j) && at(i, j) == at(i + 1, j + 1) + 1) {
            keptBefore[i++] = keptNow[j++] = true;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

// A draw whose every vertex is fully transparent leaves the target as it was, blended or added.
bool Invisible(std::span<const DrawVertex> vertices) {
    return std::all_of(vertices.begin(), vertices.end(), [](const DrawVertex& v) { return v.color.a == 0; });
}

}  // namespace

void FrameRecord::Frame::Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
}

PixelRect FrameRecord::Frame::Area(const Command& c) const {
    const PixelRect whole{0, 0, size.width, size.height};
    if (c.kind == Kind::Target) return {};
    if (c.kind == Kind::Clear) return c.clip ? Intersect(*c.clip, whole) : whole;
    if (c.vertexCount == 0 || c.indexCount == 0) return {};
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (size_t i = c.firstVertex; i < c.firstVertex + c.vertexCount; ++i) {
        const DrawVertex& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return c.clip ? Intersect(*c.clip, whole) : whole;
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    // Kept inside a pixel of the frame before rounding; one pixel more on each side covers edge pixels.
    auto clampX = [&](float x) { return std::clamp(x, -1.0f, static_cast<float>(size.width) + 1); };
    auto clampY = [&](float y) { return std::clamp(y, -1.0f, static_cast<float>(size.height) + 1); };
    const int x0 = static_cast<int>(std::floor(clampX(minX))) - 1;
    const int y0 = static_cast<int>(std::floor(clampY(minY))) - 1;
    const int x1 = static_cast<int>(std::ceil(clampX(maxX))) + 1;
    const int y1 = static_cast<int>(std::ceil(clampY(maxY))) + 1;
    PixelRect area = Intersect({x0, y0, x1 - x0, y1 - y0}, whole);
    return c.clip ? Intersect(area, *c.clip) : area;
}

bool FrameRecord::Frame::DrawsIntoTextures() const {
    return std::any_of(commands.begin(), commands.end(),
                       [](const Command& c) { return c.kind == Kind::Target && c.texture != 0; });
}

void FrameRecord::Begin() {
    current_.Clear();
    current_.size = target_.OutputSize();
}

bool FrameRecord::Same(const Command& before, const Command& now) const {
    if (before.kind != now.kind || before.texture != now.texture || before.clip != now.clip) return false;
    if (now.kind == Kind::Target) return true;
    if (now.kind == Kind::Clear) return before.color == now.color;
    return before.blend == now.blend && before.vertexCount == now.vertexCount &&
           before.indexCount == now.indexCount && !changedTextures_.contains(now.texture) &&
           std::memcmp(last_.vertices.data() + before.firstVertex, current_.vertices.data() + now.firstVertex,
                       now.vertexCount * sizeof(DrawVertex)) == 0 &&
           std::equal(current_.indices.begin() + static_cast<std::ptrdiff_t>(now.firstIndex),
                      current_.indices.begin() + static_cast<std::ptrdiff_t>(now.firstIndex + now.indexCount),
                      last_.indices.begin() + static_cast<std::ptrdiff_t>(before.firstIndex));
}

std::optional<std::vector<PixelRect>> FrameRecord::ChangedAreas() const {
    if (changed_ || current_.size != last_.size) return std::nullopt;
    // What is drawn into a texture shows wherever that texture is drawn: such a frame is drawn whole.
    if (current_.DrawsIntoTextures() || last_.DrawsIntoTextures()) return std::nullopt;
    // A pixel outside the areas is touched by the same commands in the same order in both frames.
    std::vector<PixelRect> areas;
    const std::vector<Command>& before = last_.commands;
    const std::vector<Command>& now = current_.commands;
    // A command shown or hidden shifts those after it: they are matched from the end.
    size_t head = 0, tail = 0;
    while (head < before.size() && head < now.size() && Same(before[head], now[head])) ++head;
    while (tail < before.size() - head && tail < now.size() - head &&
           Same(before[before.size() - 1 - tail], now[now.size() - 1 - tail]))
        ++tail;
    const size_t n = before.size() - head - tail, m = now.size() - head - tail;
    std::vector<bool> keptBefore(n), keptNow(m);
    if (n == m && n > kMostMatched) {
        for (size_t i = 0; i < n; ++i) keptBefore[i] = keptNow[i] = Same(before[head + i], now[head + i]);
    } else if (n <= kMostMatched && m <= kMostMatched) {
        MatchInOrder(
            n, m, [&](size_t i, size_t j) { return Same(before[head + i], now[head + j]); }, keptBefore,
            keptNow);
    }
    for (size_t i = 0; i < n; ++i) {
        if (!keptBefore[i]) AddArea(areas, last_.Area(before[head + i]));
    }
    for (size_t j = 0; j < m; ++j) {
        if (!keptNow[j]) AddArea(areas, current_.Area(now[head + j]));
    }
    return areas;
}

bool FrameRecord::Play() {
    std::optional<std::vector<PixelRect>> areas = ChangedAreas();
    if (areas && areas->empty()) return false;
    if (areas) {
        std::vector<PixelRect> boxes;
        boxes.reserve(current_.commands.size());
        for (const Command& c : current_.commands) boxes.push_back(current_.Area(c));
        // Each area is drawn from its first clear up, so areas drawn one after another show the frame.
        for (const PixelRect& area : *areas) {
            for (size_t i = 0; i < current_.commands.size(); ++i) {
                if (current_.commands[i].kind == Kind::Target || !IsEmpty(Intersect(boxes[i], area)))
                    Send(current_.commands[i], area);
            }
        }
        played_ = std::move(*areas);
    } else {
        for (const Command& c : current_.commands) Send(c, std::nullopt);
        played_.assign(1, PixelRect{0, 0, current_.size.width, current_.size.height});
    }
    std::swap(current_, last_);
    changedTextures_.clear();
    changed_ = false;
    return true;
}

void FrameRecord::Send(const Command& c, const std::optional<PixelRect>& area) {
    switch (c.kind) {
        case Kind::Target:
            target_.SetTarget(c.texture);
            return;
        case Kind::Clear:
            if (!area && !c.clip) {
                target_.Clear(c.color);
            } else if (const PixelRect cleared = area ? Intersect(current_.Area(c), *area) : *c.clip;
                       !IsEmpty(cleared)) {
                target_.ClearArea(c.color, cleared);
            }
            return;
        case Kind::Draw:
            break;
    }
    DrawBatch batch;
    batch.texture = c.texture;
    batch.blend = c.blend;
    batch.clip = c.clip;
    if (area) {
        if (IsEmpty(Intersect(current_.Area(c), *area))) return;
        batch.clip = c.clip ? Intersect(*c.clip, *area) : *area;
    }
    batch.vertices = std::span(current_.vertices).subspan(c.firstVertex, c.vertexCount);
    batch.indices = std::span(current_.indices).subspan(c.firstIndex, c.indexCount);
    target_.Draw(batch);
}

TextureId FrameRecord::CreateTexture(const Image& image) {
    const TextureId texture = target_.CreateTexture(image);
    MarkTextureChanged(texture);
    return texture;
}

void FrameRecord::UpdateTexture(TextureId texture, const Image& image) {
    target_.UpdateTexture(texture, image);
    MarkTextureChanged(texture);
}

TextureId FrameRecord::CreateRenderTarget(PixelSize size) {
    // A new target's pixels are only what this frame draws into it.
    changed_ = true;
    return target_.CreateRenderTarget(size);
}

void FrameRecord::SetTarget(TextureId target) {
    current_.commands.push_back({Kind::Target, target});
}

void FrameRecord::Clear(Rgba8 color) {
    Command c{Kind::Clear};
    c.color = color;
    current_.commands.push_back(c);
}

void FrameRecord::ClearArea(Rgba8 color, PixelRect area) {
    Command c{Kind::Clear};
    c.color = color;
    c.clip = area;
    current_.commands.push_back(c);
}

void FrameRecord::Draw(const DrawBatch& batch) {
    // Not recorded, so a fully faded or invisible layer neither makes a frame differ nor is drawn again.
    if (Invisible(batch.vertices)) return;
    Command c{Kind::Draw, batch.texture};
    c.blend = batch.blend;
    c.clip = batch.clip;
    c.firstVertex = current_.vertices.size();
    c.vertexCount = batch.vertices.size();
    c.firstIndex = current_.indices.size();
    c.indexCount = batch.indices.size();
    current_.vertices.insert(current_.vertices.end(), batch.vertices.begin(), batch.vertices.end());
    current_.indices.insert(current_.indices.end(), batch.indices.begin(), batch.indices.end());
    current_.commands.push_back(c);
}

}  // namespace engine
