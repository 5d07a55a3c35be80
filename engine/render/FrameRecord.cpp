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

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return Intersect(outer, inner) == inner;
}

// Adds `a` to `areas`, joining it with any area it overlaps or lies close to, so the areas stay apart.
template <typename Area>
void AddArea(std::vector<Area>& areas, Area a) {
    if (IsEmpty(a.rect)) return;
    for (size_t i = 0; i < areas.size();) {
        const PixelRect joined = Unite(areas[i].rect, a.rect);
        const bool overlap = !IsEmpty(Intersect(areas[i].rect, a.rect));
        if (overlap || PixelsIn(joined) <= PixelsIn(areas[i].rect) + PixelsIn(a.rect) + kJoinSlack) {
            // The joined area may now reach one already passed.
            a = {joined, std::min(a.firstChange, areas[i].firstChange)};
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    areas.push_back(a);
    if (areas.size() > kMostAreas) {
        Area all = areas.front();
        for (const Area& other : areas)
            all = {Unite(all.rect, other.rect), std::min(all.firstChange, other.firstChange)};
        areas.assign(1, all);
    }
}

// Kept layers this many at most; each is a picture the size of the frame.
constexpr size_t kMostLayers = 4;
// Kept layers hold this much more than their change all round, so a change that wobbles a few pixels out
// of its last area, or shrinks to a part poking past it, still finds them instead of drawing them again.
constexpr int kLayersMargin = 12;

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

FrameRecord::~FrameRecord() {
    DropLayers([](const Layers&) { return true; });
}

void FrameRecord::MarkChanged() {
    changed_ = true;
    // Whatever made the picture change may have drawn into a texture the layers show.
    DropLayers([](const Layers&) { return true; });
}

void FrameRecord::MarkTextureChanged(TextureId texture) {
    changedTextures_.insert(texture);
    DropLayers([texture](const Layers& layers) {
        return std::any_of(
            layers.below.commands.begin(), layers.below.commands.end(),
            [texture](const Command& c) { return c.kind == Kind::Draw && c.texture == texture; });
    });
}

void FrameRecord::DestroyTexture(TextureId texture) {
    MarkTextureChanged(texture);
    target_.DestroyTexture(texture);
}

template <typename Pred>
void FrameRecord::DropLayers(Pred drop) {
    std::erase_if(layers_, [&](const Layers& layers) {
        if (!drop(layers)) return false;
        if (layers.picture != 0) target_.DestroyTexture(layers.picture);
        return true;
    });
}

bool FrameRecord::Same(const Frame& was, const Command& before, const Command& now) const {
    if (before.kind != now.kind || before.texture != now.texture || before.clip != now.clip) return false;
    if (now.kind == Kind::Target) return true;
    if (now.kind == Kind::Clear) return before.color == now.color;
    return before.blend == now.blend && before.vertexCount == now.vertexCount &&
           before.indexCount == now.indexCount && !changedTextures_.contains(now.texture) &&
           std::memcmp(was.vertices.data() + before.firstVertex, current_.vertices.data() + now.firstVertex,
                       now.vertexCount * sizeof(DrawVertex)) == 0 &&
           std::equal(current_.indices.begin() + static_cast<std::ptrdiff_t>(now.firstIndex),
                      current_.indices.begin() + static_cast<std::ptrdiff_t>(now.firstIndex + now.indexCount),
                      was.indices.begin() + static_cast<std::ptrdiff_t>(before.firstIndex));
}

std::optional<std::vector<FrameRecord::Area>> FrameRecord::ChangedAreas() const {
    if (changed_ || current_.size != last_.size) return std::nullopt;
    // What is drawn into a texture shows wherever that texture is drawn: such a frame is drawn whole.
    if (current_.DrawsIntoTextures() || last_.DrawsIntoTextures()) return std::nullopt;
    // A pixel outside the areas is touched by the same commands in the same order in both frames.
    std::vector<Area> areas;
    const std::vector<Command>& before = last_.commands;
    const std::vector<Command>& now = current_.commands;
    // A command shown or hidden shifts those after it: they are matched from the end.
    size_t head = 0, tail = 0;
    while (head < before.size() && head < now.size() && Same(last_, before[head], now[head])) ++head;
    while (tail < before.size() - head && tail < now.size() - head &&
           Same(last_, before[before.size() - 1 - tail], now[now.size() - 1 - tail]))
        ++tail;
    const size_t n = before.size() - head - tail, m = now.size() - head - tail;
    std::vector<bool> keptBefore(n), keptNow(m);
    if (n == m && n > kMostMatched) {
        for (size_t i = 0; i < n; ++i)
            keptBefore[i] = keptNow[i] = Same(last_, before[head + i], now[head + i]);
    } else if (n <= kMostMatched && m <= kMostMatched) {
        MatchInOrder(
            n, m, [&](size_t i, size_t j) { return Same(last_, before[head + i], now[head + j]); },
            keptBefore, keptNow);
    }
    // A command gone counts as a change where the commands kept after it now start.
    for (size_t i = 0, j = 0; i < n; ++i) {
        if (keptBefore[i]) {
            while (j < m && !keptNow[j]) ++j;
            ++j;
        } else {
            AddArea(areas, Area{last_.Area(before[head + i]), head + j});
        }
    }
    for (size_t j = 0; j < m; ++j) {
        if (!keptNow[j]) AddArea(areas, Area{current_.Area(now[head + j]), head + j});
    }
    return areas;
}

bool FrameRecord::Play() {
    std::optional<std::vector<Area>> areas = ChangedAreas();
    if (areas && areas->empty()) return false;
    ++plays_;
    // Kept layers may show what was drawn into a texture.
    if (current_.DrawsIntoTextures()) DropLayers([](const Layers&) { return true; });
    if (areas) {
        std::vector<PixelRect> boxes;
        boxes.reserve(current_.commands.size());
        for (const Command& c : current_.commands) boxes.push_back(current_.Area(c));
        played_.clear();
        for (const Area& area : *areas) {
            PlayArea(area, *areas, boxes);
            played_.push_back(area.rect);
        }
    } else {
        for (const Command& c : current_.commands) Send(c, std::nullopt);
        played_.assign(1, PixelRect{0, 0, current_.size.width, current_.size.height});
    }
    std::swap(current_, last_);
    changedTextures_.clear();
    changed_ = false;
    return true;
}

void FrameRecord::PlayArea(const Area& area, const std::vector<Area>& areas,
                           const std::vector<PixelRect>& boxes) {
    size_t from = 0;
    Layers* layers = KeptLayers(area.rect, boxes, from);
    // Layers that stop well below the change are made again up to it.
    if (layers != nullptr &&
        std::any_of(boxes.begin() + static_cast<std::ptrdiff_t>(from),
                    boxes.begin() + static_cast<std::ptrdiff_t>(std::max(from, area.firstChange)),
                    [&](const PixelRect& box) { return !IsEmpty(Intersect(box, area.rect)); }))
        layers = nullptr;
    if (layers == nullptr) layers = MakeLayers(area, areas, boxes, from);
    if (layers != nullptr) {
        target_.SetTarget(0);
        target_.CopyArea(layers->picture, area.rect);
    }
    // Each area is drawn from its first clear up, so areas drawn one after another show the frame.
    for (size_t i = from; i < current_.commands.size(); ++i) {
        if (current_.commands[i].kind == Kind::Target || !IsEmpty(Intersect(boxes[i], area.rect)))
            Send(current_.commands[i], area.rect);
    }
}

FrameRecord::Layers* FrameRecord::KeptLayers(const PixelRect& rect, const std::vector<PixelRect>& boxes,
                                             size_t& from) {
    for (Layers& layers : layers_) {
        if (layers.picture == 0 || layers.below.size != current_.size || !Contains(layers.rect, rect))
            continue;
        // The layers hold the frame's first commands there when those are the ones drawn into them.
        const std::vector<Command>& below = layers.below.commands;
        size_t matched = 0, after = 0;
        for (size_t i = 0; i < current_.commands.size() && matched < below.size(); ++i) {
            const Command& c = current_.commands[i];
            if (c.kind == Kind::Target || IsEmpty(Intersect(boxes[i], layers.rect))) continue;
            if (!Same(layers.below, below[matched], c)) break;
            ++matched;
            after = i + 1;
        }
        if (matched < below.size()) continue;
        layers.reused = true;
        layers.usedAt = plays_;
        from = after;
        return &layers;
    }
    return nullptr;
}

FrameRecord::Layers* FrameRecord::MakeLayers(const Area& area, const std::vector<Area>& areas,
                                             const std::vector<PixelRect>& boxes, size_t& from) {
    Layers& layers = LayersSlot(area.rect);
    PixelRect rect = area.rect;
    // Layers that served a frame grow to take in the changes around them, so a change that wobbles in
    // place soon draws only its own commands; others start again from the area.
    if (const PixelRect grown = Unite(layers.rect, rect); layers.reused &&
                                                          !IsEmpty(Intersect(layers.rect, rect)) &&
                                                          PixelsIn(grown) <= 2 * PixelsIn(rect) + kJoinSlack)
        rect = grown;
    rect = Intersect({rect.x - kLayersMargin, rect.y - kLayersMargin, rect.width + 2 * kLayersMargin,
                      rect.height + 2 * kLayersMargin},
                     {0, 0, current_.size.width, current_.size.height});
    size_t first = area.firstChange;
    for (const Area& other : areas) {
        if (!IsEmpty(Intersect(other.rect, rect))) first = std::min(first, other.firstChange);
    }
    // Worth keeping only over a draw, and only from a clear that covers them, so what lay on the
    // picture before does not show.
    bool covered = false, drawn = false;
    for (size_t i = 0; i < first; ++i) {
        const Command& c = current_.commands[i];
        if (c.kind == Kind::Target || IsEmpty(Intersect(boxes[i], rect))) continue;
        if (!covered && !(c.kind == Kind::Clear && Contains(boxes[i], rect))) break;
        covered = true;
        drawn = drawn || c.kind == Kind::Draw;
    }
    if (!covered || !drawn) return nullptr;
    if (layers.picture == 0 || layers.below.size != current_.size) {
        if (layers.picture != 0) target_.DestroyTexture(layers.picture);
        layers.picture = target_.CreateRenderTarget(current_.size);
        if (layers.picture == 0) return nullptr;
    }
    layers.below.Clear();
    layers.below.size = current_.size;
    layers.rect = rect;
    layers.reused = false;
    layers.usedAt = plays_;
    target_.SetTarget(layers.picture);
    Frame& below = layers.below;
    for (size_t i = 0; i < first; ++i) {
        const Command& c = current_.commands[i];
        if (c.kind == Kind::Target || IsEmpty(Intersect(boxes[i], rect))) continue;
        Send(c, rect);
        Command kept = c;
        kept.firstVertex = below.vertices.size();
        kept.firstIndex = below.indices.size();
        below.vertices.insert(
            below.vertices.end(), current_.vertices.begin() + static_cast<std::ptrdiff_t>(c.firstVertex),
            current_.vertices.begin() + static_cast<std::ptrdiff_t>(c.firstVertex + c.vertexCount));
        below.indices.insert(
            below.indices.end(), current_.indices.begin() + static_cast<std::ptrdiff_t>(c.firstIndex),
            current_.indices.begin() + static_cast<std::ptrdiff_t>(c.firstIndex + c.indexCount));
        below.commands.push_back(kept);
    }
    from = first;
    return &layers;
}

FrameRecord::Layers& FrameRecord::LayersSlot(const PixelRect& rect) {
    for (Layers& layers : layers_) {
        if (!IsEmpty(Intersect(layers.rect, rect))) return layers;
    }
    for (Layers& layers : layers_) {
        if (layers.picture == 0) return layers;
    }
    if (layers_.size() < kMostLayers) return layers_.emplace_back();
    return *std::min_element(layers_.begin(), layers_.end(),
                             [](const Layers& a, const Layers& b) { return a.usedAt < b.usedAt; });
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
