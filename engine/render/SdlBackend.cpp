#include "engine/render/SdlBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/SoftwareGl.h"

namespace engine {
namespace {

// Kept stretched pictures at most, and their pixels together; each is as large as it is drawn.
constexpr size_t kMostStretched = 64;
constexpr int64_t kMostStretchedPixels = int64_t{8} << 20;

struct RectQuad {
    int topLeft = 0, bottomRight = 0;
};

// A quad SDL's software renderer draws as one copy of a texture rectangle: the four corners of an upright
// rectangle in one colour, split along the diagonal from the top left to the bottom right.
std::optional<RectQuad> AsRectQuad(std::span<const DrawVertex> vertices, std::span<const int> indices) {
    if (vertices.size() != 4 || indices.size() != 6) return std::nullopt;
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (const DrawVertex& v : vertices) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        if (v.u < 0 || v.u > 1 || v.v < 0 || v.v > 1) return std::nullopt;
        if (std::memcmp(&v.color, &vertices[0].color, sizeof(Rgba8)) != 0) return std::nullopt;
    }
    if (!(x0 < x1 && y0 < y1)) return std::nullopt;
    RectQuad quad;
    unsigned corners = 0;
    for (int k = 0; k < 4; ++k) {
        const DrawVertex& v = vertices[static_cast<size_t>(k)];
        if ((v.x != x0 && v.x != x1) || (v.y != y0 && v.y != y1)) return std::nullopt;
        const unsigned corner = (v.x == x1 ? 1u : 0u) | (v.y == y1 ? 2u : 0u);
        corners |= 1u << corner;
        if (corner == 0) quad.topLeft = k;
        if (corner == 3) quad.bottomRight = k;
    }
    if (corners != 0xFu) return std::nullopt;
    int thirds[2] = {-1, -1};
    for (int t = 0; t < 2; ++t) {
        const int* tri = indices.data() + 3 * t;
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) return std::nullopt;
        bool hasTopLeft = false, hasBottomRight = false;
        for (int j = 0; j < 3; ++j) {
            if (tri[j] < 0 || tri[j] >= 4) return std::nullopt;
            hasTopLeft = hasTopLeft || tri[j] == quad.topLeft;
            hasBottomRight = hasBottomRight || tri[j] == quad.bottomRight;
            if (tri[j] != quad.topLeft && tri[j] != quad.bottomRight) thirds[t] = tri[j];
        }
        if (!hasTopLeft || !hasBottomRight) return std::nullopt;
    }
    if (thirds[0] == thirds[1]) return std::nullopt;
    return quad;
}

// Drops the least recently used of `kept` until one more picture of `size` fits in `most` of them and in
// `budget` pixels together.
template <typename Kept>
void MakeRoom(std::vector<Kept>& kept, PixelSize size, size_t most, int64_t budget) {
    const auto pixels = [](PixelSize s) { return int64_t{s.width} * s.height; };
    int64_t total = pixels(size);
    for (const Kept& k : kept) total += pixels(k.size);
    while (!kept.empty() && (kept.size() >= most || total > budget)) {
        auto oldest = std::min_element(kept.begin(), kept.end(),
                                       [](const Kept& x, const Kept& y) { return x.usedAt < y.usedAt; });
        total -= pixels(oldest->size);
        kept.erase(oldest);
    }
}

// Triangles kept as a picture at most, and their pixels together.
constexpr size_t kMostKeptMeshes = 96;
constexpr int64_t kMostKeptMeshPixels = int64_t{6} << 20;
constexpr size_t kMostKeptTriangles = 256;

const DrawVertex& Corner(std::span<const DrawVertex> vertices, std::span<const int> indices, size_t k) {
    return vertices[static_cast<size_t>(indices[k])];
}

// True when SDL's software renderer would draw some pair of the triangles as one copy of a rectangle:
// two in a row that share an edge and span an upright rectangle.
bool HasRectPair(std::span<const DrawVertex> vertices, std::span<const int> indices) {
    for (size_t t = 3; t + 2 < indices.size(); t += 3) {
        int shared = 0;
        for (size_t i = t - 3; i < t; ++i)
            for (size_t j = t; j < t + 3; ++j) shared += indices[i] == indices[j] ? 1 : 0;
        if (shared != 2) continue;
        float x0 = Corner(vertices, indices, t).x, x1 = x0, y0 = Corner(vertices, indices, t).y, y1 = y0;
        for (size_t k = t - 3; k < t + 3; ++k) {
            const DrawVertex& v = Corner(vertices, indices, k);
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        bool upright = true;
        for (size_t k = t - 3; k < t + 3; ++k) {
            const DrawVertex& v = Corner(vertices, indices, k);
            upright = upright && (v.x == x0 || v.x == x1) && (v.y == y0 || v.y == y1);
        }
        if (upright) return true;
    }
    return false;
}

// True when no two of the triangles overlap, edges and corners apart: each pixel then takes one of them.
bool TrianglesApart(std::span<const DrawVertex> vertices, std::span<const int> indices) {
    const size_t count = indices.size() / 3;
    auto separated = [&](size_t a, size_t b) {
        for (size_t tri : {a, b}) {
            for (size_t e = 0; e < 3; ++e) {
                const DrawVertex& p = Corner(vertices, indices, 3 * tri + e);
                const DrawVertex& q = Corner(vertices, indices, 3 * tri + (e + 1) % 3);
                const float nx = q.y - p.y, ny = p.x - q.x;
                float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
                for (int side = 0; side < 2; ++side) {
                    for (size_t k = 0; k < 3; ++k) {
                        const DrawVertex& v = Corner(vertices, indices, 3 * (side == 0 ? a : b) + k);
                        const float d = nx * v.x + ny * v.y;
                        lo[side] = std::min(lo[side], d), hi[side] = std::max(hi[side], d);
                    }
                }
                const float slack = 1e-3f * (std::abs(nx) + std::abs(ny));
                if (hi[0] <= lo[1] + slack || hi[1] <= lo[0] + slack) return true;
            }
        }
        return false;
    };
    for (size_t a = 0; a < count; ++a)
        for (size_t b = a + 1; b < count; ++b)
            if (!separated(a, b)) return false;
    return true;
}

// The rectangle SDL's software renderer copies for triangles `before` and `t` of a picture of one pixel, when
// it takes the two as one upright rectangle: they share two corners, and the corner of each off the
// diagonal of `t`'s top-left and bottom-right corners makes a right angle there.
struct PairRect {
    SDL_Rect place{};
    bool flipped = false;  // copied flipped, through another path of SDL's
};
std::optional<PairRect> RectPair(std::span<const DrawVertex> vertices, std::span<const int> indices,
                                 size_t before, size_t t) {
    const int* prev = indices.data() + before;
    const int* cur = indices.data() + t;
    int shared = 0;
    for (int j = 0; j < 3; ++j)
        shared += (prev[j] == cur[0] || prev[j] == cur[1] || prev[j] == cur[2]) ? 1 : 0;
    if (shared != 2) return std::nullopt;
    const auto at = [&](int k) -> const DrawVertex& { return vertices[static_cast<size_t>(k)]; };
    const DrawVertex &p0 = at(cur[0]), &p1 = at(cur[1]), &p2 = at(cur[2]);
    // SDL's own choice of corners, ties and all.
    int a = 0, b = 0;
    if (p0.x <= p1.x && p0.y <= p1.y)
        a = (p0.x <= p2.x && p0.y <= p2.y) ? cur[0] : cur[2];
    else
        a = (p1.x <= p2.x && p1.y <= p2.y) ? cur[1] : cur[2];
    if (p0.x >= p1.x && p0.y >= p1.y)
        b = (p0.x >= p2.x && p0.y >= p2.y) ? cur[0] : cur[2];
    else
        b = (p1.x >= p2.x && p1.y >= p2.y) ? cur[1] : cur[2];
    const auto offDiagonal = [&](const int* tri) {
        for (int j = 0; j < 2; ++j)
            if (tri[j] != a && tri[j] != b) return tri[j];
        return tri[2];
    };
    const DrawVertex &topLeft = at(a), &bottomRight = at(b);
    for (int c : {offDiagonal(cur), offDiagonal(prev)}) {
        const DrawVertex& v = at(c);
        if (!((topLeft.x == v.x && bottomRight.y == v.y) || (topLeft.y == v.y && bottomRight.x == v.x)))
            return std::nullopt;
    }
    const SDL_Rect place{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
                         static_cast<int>(bottomRight.x - topLeft.x),
                         static_cast<int>(bottomRight.y - topLeft.y)};
    // The part of the one pixel, as SDL rounds it: copied flipped when it runs backwards.
    const int partX = static_cast<int>(topLeft.u), partY = static_cast<int>(topLeft.v);
    const int partW = static_cast<int>(bottomRight.u - static_cast<float>(partX));
    const int partH = static_cast<int>(bottomRight.v - static_cast<float>(partY));
    return PairRect{place, partW != 0 && partH != 0 && (partW < 0 || partH < 0)};
}

// Whether every vertex takes the first one's colour.
bool OneColour(std::span<const DrawVertex> vertices) {
    return std::all_of(vertices.begin(), vertices.end(),
                       [&](const DrawVertex& v) { return v.color == vertices.front().color; });
}

std::optional<Rgba8> OnlyTexel(const Image& image) {
    if (image.width() != 1 || image.height() != 1) return std::nullopt;
    return image.GetPixel(0, 0);
}

bool AsksForSoftwareRenderer() {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver != nullptr && SDL_strcasecmp(driver, "software") == 0;
}

// A software renderer's window pixels go to the display as they are, and only the parts updated. Left to
// itself SDL puts them on an OpenGL texture, uploaded whole and drawn whole for every update, which costs
// more than the frame when OpenGL runs on the CPU. A choice made in the environment stands.
void KeepWindowPixelsOffOpenGl() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlBackendOptions& options) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->offscreen_ = options.offscreen;
    if (options.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // Keeps SDL from building the window surface on a GL context it does not need.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    backend->video_ = std::make_unique<sdl::SubsystemGuard>(SDL_INIT_VIDEO);
    if (!backend->video_->ok()) {
        LogError(std::string("Cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.offscreen) flags = SDL_WINDOW_HIDDEN;
    backend->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, options.size.width, options.size.height,
                                            flags));
    if (!backend->window_) {
        LogError(std::string("Cannot open window: ") + SDL_GetError());
        return nullptr;
    }
    const Uint32 rendererFlags =
        SDL_RENDERER_TARGETTEXTURE | (options.offscreen ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_PRESENTVSYNC);
    if (AsksForSoftwareRenderer()) KeepWindowPixelsOffOpenGl();
    backend->renderer_.reset(SDL_CreateRenderer(backend->window_.get(), -1, rendererFlags));
    if (!backend->renderer_) {
        KeepWindowPixelsOffOpenGl();
        backend->renderer_.reset(SDL_CreateRenderer(backend->window_.get(), -1,
                                                    SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    }
    if (!backend->renderer_) {
        LogError(std::string("Cannot create renderer: ") + SDL_GetError());
        return nullptr;
    }
    if (!options.offscreen) backend->PreferSoftwareOverSoftwareGl();
    SDL_RendererInfo info;
    backend->softwareRenderer_ = SDL_GetRendererInfo(backend->renderer_.get(), &info) == 0 &&
                                 (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    backend->softwareWindow_ = !options.offscreen && backend->softwareRenderer_;
    // SDL's software renderer blends a tinted or faded copy between ARGB8888 pictures through a blitter
    // made for them, and between RGBA32 ones through its general, far slower one; the bytes are the same.
    if (backend->softwareRenderer_) backend->pixelFormat_ = SDL_PIXELFORMAT_ARGB8888;
    PixelSize size = options.size;
    if (!options.offscreen) SDL_GetRendererOutputSize(backend->renderer_.get(), &size.width, &size.height);
    if (!backend->MakeFrame(size)) return nullptr;
    if (!options.offscreen && !backend->softwareWindow_)
        backend->subBuffer_ = SubBufferCopy::For(backend->window_.get(), backend->renderer_.get());
    return backend;
}

void SdlBackend::PreferSoftwareOverSoftwareGl() {
    // A renderer asked for by name is kept.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || !RasterisesGlInSoftware(renderer_.get())) return;
    renderer_.reset();
    KeepWindowPixelsOffOpenGl();
    renderer_.reset(
        SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    if (renderer_) {
        LogInfo("OpenGL draws on the CPU here: the window uses the software renderer");
        return;
    }
    LogWarning(std::string("No software renderer, staying with OpenGL: ") + SDL_GetError());
    renderer_.reset(
        SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC));
}

SdlBackend::~SdlBackend() {
    // Textures belong to the renderer: free them before it goes.
    stretched_.clear();
    keptMeshes_.clear();
    textures_.clear();
    frame_.reset();
    renderer_.reset();
    window_.reset();
}

bool SdlBackend::MakeFrame(PixelSize size) {
    size.width = std::max(1, size.width);
    size.height = std::max(1, size.height);
    sdl::TexturePtr frame(
        SDL_CreateTexture(renderer_.get(), pixelFormat_, SDL_TEXTUREACCESS_TARGET, size.width, size.height));
    if (!frame) {
        LogError(std::string("Cannot create frame target: ") + SDL_GetError());
        return false;
    }
    // Copied over the whole window as it is: nothing below it shows through.
    SDL_SetTextureBlendMode(frame.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(frame.get(), SDL_ScaleModeNearest);
    frame_ = std::move(frame);
    frameSize_ = size;
    backHoldsFrame_ = false;
    if (target_ == 0) SDL_SetRenderTarget(renderer_.get(), frame_.get());
    return true;
}

void SdlBackend::SyncWithWindow() {
    if (offscreen_) return;
    PixelSize size;
    SDL_GetRendererOutputSize(renderer_.get(), &size.width, &size.height);
    if (size != frameSize_) MakeFrame(size);
}

SDL_Texture* SdlBackend::Lookup(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

TextureId SdlBackend::CreateTexture(const Image& image) {
    if (image.empty()) {
        LogError("Cannot create a texture from an empty image");
        return 0;
    }
    sdl::TexturePtr texture(SDL_CreateTexture(renderer_.get(), pixelFormat_, SDL_TEXTUREACCESS_STATIC,
                                              image.width(), image.height()));
    if (!texture) {
        LogError(std::string("Cannot create texture: ") + SDL_GetError());
        return 0;
    }
    Upload(texture.get(), image);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    const TextureId id = nextId_++;
    textures_[id] = {std::move(texture), {image.width(), image.height()}, false, OnlyTexel(image)};
    return id;
}

void SdlBackend::UpdateTexture(TextureId id, const Image& image) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    ForgetStretched(id);
    if (it->second.size != PixelSize{image.width(), image.height()}) {
        // A new size needs a new texture; the id stays the same for its users.
        sdl::TexturePtr texture(SDL_CreateTexture(renderer_.get(), pixelFormat_, SDL_TEXTUREACCESS_STATIC,
                                                  image.width(), image.height()));
        if (!texture) {
            LogError(std::string("Cannot resize texture: ") + SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        it->second = {std::move(texture), {image.width(), image.height()}};
    }
    Upload(it->second.texture.get(), image);
    it->second.onlyTexel = it->second.renderTarget ? std::nullopt : OnlyTexel(image);
}

void SdlBackend::Upload(SDL_Texture* texture, const Image& image) {
    const int pitch = image.width() * 4;
    if (pixelFormat_ == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(texture, nullptr, image.pixels().data(), pitch);
        return;
    }
    uploadScratch_.resize(image.pixels().size());
    if (SDL_ConvertPixels(image.width(), image.height(), SDL_PIXELFORMAT_RGBA32, image.pixels().data(), pitch,
                          pixelFormat_, uploadScratch_.data(), pitch) != 0) {
        // The only other format here is ARGB8888: packed by hand rather than sent unconverted.
        LogError(std::string("Cannot convert a texture's pixels, packing them here: ") + SDL_GetError());
        const uint8_t* from = image.pixels().data();
        for (size_t i = 0; i + 3 < uploadScratch_.size(); i += 4) {
            const uint32_t argb = uint32_t{from[i + 3]} << 24 | uint32_t{from[i]} << 16 |
                                  uint32_t{from[i + 1]} << 8 | uint32_t{from[i + 2]};
            std::memcpy(uploadScratch_.data() + i, &argb, sizeof(argb));
        }
    }
    SDL_UpdateTexture(texture, nullptr, uploadScratch_.data(), pitch);
}

TextureId SdlBackend::CreateRenderTarget(PixelSize size) {
    sdl::TexturePtr texture(SDL_CreateTexture(renderer_.get(), pixelFormat_, SDL_TEXTUREACCESS_TARGET,
                                              std::max(1, size.width), std::max(1, size.height)));
    if (!texture) {
        LogError(std::string("Cannot create render target: ") + SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    const TextureId id = nextId_++;
    textures_[id] = {std::move(texture), size, true};
    return id;
}

void SdlBackend::DestroyTexture(TextureId id) {
    if (id == target_) SetTarget(0);
    ForgetStretched(id);
    textures_.erase(id);
}

void SdlBackend::ForgetStretched(TextureId source) {
    std::erase_if(stretched_, [source](const Stretched& s) { return s.source == source; });
    std::erase_if(keptMeshes_, [source](const KeptMesh& m) { return m.source == source; });
}

PixelSize SdlBackend::TextureSize(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? PixelSize{} : it->second.size;
}

void SdlBackend::SetTarget(TextureId target) {
    SDL_Texture* texture = target == 0 ? nullptr : Lookup(target);
    if (target != 0 && texture == nullptr) {
        LogError("Unknown render target " + std::to_string(target));
        target = 0;
    }
    target_ = target;
    SDL_SetRenderTarget(renderer_.get(), texture != nullptr ? texture : frame_.get());
}

void SdlBackend::Clear(Rgba8 color) {
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_.get(), color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_.get());
}

void SdlBackend::ClearArea(Rgba8 color, PixelRect area) {
    // A clear ignores the clip rectangle: an unblended fill replaces the pixels instead.
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_.get(), color.r, color.g, color.b, color.a);
    const SDL_Rect rect{area.x, area.y, area.width, area.height};
    SDL_RenderFillRect(renderer_.get(), &rect);
}

void SdlBackend::Draw(const DrawBatch& batch) {
    if (batch.vertices.empty() || batch.indices.empty()) return;
    // Found once: each way of drawing below asks about the picture.
    const auto found = batch.texture == 0 ? textures_.end() : textures_.find(batch.texture);
    const Entry* entry = found == textures_.end() ? nullptr : &found->second;
    SDL_Texture* texture = entry != nullptr ? entry->texture.get() : nullptr;
    const SDL_BlendMode blend = batch.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, blend);
    SDL_SetRenderDrawBlendMode(renderer_.get(), blend);
    if (batch.clip) {
        const SDL_Rect clip{batch.clip->x, batch.clip->y, batch.clip->width, batch.clip->height};
        SDL_RenderSetClipRect(renderer_.get(), &clip);
    } else {
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
    }
    // SDL draws an axis-aligned quad as a rectangle, rounding its corner and its size apart, so two slices
    // of a stretched picture meeting at a fractional edge could leave a pixel between them. Corners on
    // whole pixels make neighbours share their edge.
    snapped_.assign(batch.vertices.begin(), batch.vertices.end());
    for (DrawVertex& v : snapped_) {
        v.x = std::round(v.x);
        v.y = std::round(v.y);
    }
    if (texture != nullptr && (DrawStretched(batch, *entry, blend) ||
                               DrawFlatTriangles(batch, *entry, blend) || DrawKeptMesh(batch, *entry, blend)))
        return;
    const DrawVertex& first = snapped_.front();
    const int stride = static_cast<int>(sizeof(DrawVertex));
    static_assert(sizeof(Rgba8) == sizeof(SDL_Color));
    SDL_RenderGeometryRaw(renderer_.get(), texture, &first.x, stride,
                          reinterpret_cast<const SDL_Color*>(&first.color), stride, &first.u, stride,
                          static_cast<int>(snapped_.size()), batch.indices.data(),
                          static_cast<int>(batch.indices.size()), sizeof(int));
}

bool SdlBackend::DrawStretched(const DrawBatch& batch, const Entry& entry, SDL_BlendMode blend) {
    // Only the software renderer scales such a picture whole.
    if (!softwareRenderer_) return false;
    // What is drawn into a render target changes without UpdateTexture: a kept picture of it goes stale.
    if (entry.renderTarget) return false;
    SDL_Texture* texture = entry.texture.get();
    const std::optional<RectQuad> quad = AsRectQuad(snapped_, batch.indices);
    if (!quad) return false;
    const DrawVertex& a = snapped_[static_cast<size_t>(quad->topLeft)];
    const DrawVertex& b = snapped_[static_cast<size_t>(quad->bottomRight)];
    // The texture rectangle and the place SDL takes from the two corners.
    const PixelSize tex = entry.size;
    SDL_Rect part;
    part.x = static_cast<int>(a.u * static_cast<float>(tex.width));
    part.y = static_cast<int>(a.v * static_cast<float>(tex.height));
    part.w = static_cast<int>(b.u * static_cast<float>(tex.width) - static_cast<float>(part.x));
    part.h = static_cast<int>(b.v * static_cast<float>(tex.height) - static_cast<float>(part.y));
    const SDL_Rect place{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                         static_cast<int>(b.y - a.y)};
    if (part.w <= 0 || part.h <= 0 || (part.w == place.w && part.h == place.h)) return false;
    // A picture scaled past an edge goes through SDL's whole-picture scaling; one inside is scaled again on
    // every draw, and from a part rounded to the clip, so a frame drawn again in areas could sample it a
    // row off. One off the target altogether is not drawn at all.
    const PixelSize out = target_ == 0 ? frameSize_ : TextureSize(target_);
    const bool seen =
        place.x < out.width && place.y < out.height && place.x + place.w > 0 && place.y + place.h > 0;
    if (!seen) return false;
    SDL_Texture* picture = StretchedPicture(batch.texture, texture, part, {place.w, place.h});
    if (picture == nullptr) return false;
    const Rgba8 c = a.color;
    SDL_SetTextureColorMod(picture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(picture, c.a);
    SDL_SetTextureBlendMode(picture, blend);
    SDL_RenderCopy(renderer_.get(), picture, nullptr, &place);
    // Left tinted as SDL's own copy of the quad leaves it.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    return true;
}

bool SdlBackend::DrawFlatTriangles(const DrawBatch& batch, const Entry& entry, SDL_BlendMode blend) {
    // SDL's software renderer weighs every pixel of each triangle's box, clipped, against its edges and
    // blends it on alone; blended rectangle fills of the same colour give the same pixels far faster.
    if (!softwareRenderer_ || blend != SDL_BLENDMODE_BLEND) return false;
    // A white pixel: SDL's copies of it, its fills for it and its triangles all blend the tint alone.
    if (entry.onlyTexel != Rgba8{255, 255, 255, 255}) return false;
    if (batch.indices.size() % 3 != 0) return false;
    if (!OneColour(snapped_)) return false;
    const Rgba8 tint = snapped_.front().color;
    for (const DrawVertex& v : snapped_) {
        if (!(v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1)) return false;
    }
    for (int i : batch.indices) {
        if (i < 0 || static_cast<size_t>(i) >= snapped_.size()) return false;
    }
    const PixelSize out = target_ == 0 ? frameSize_ : TextureSize(target_);
    PixelRect bounds{0, 0, out.width, out.height};
    if (batch.clip) {
        const int x0 = std::max(0, batch.clip->x), y0 = std::max(0, batch.clip->y);
        const int x1 = std::min(out.width, batch.clip->x + batch.clip->width);
        const int y1 = std::min(out.height, batch.clip->y + batch.clip->height);
        bounds = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    runs_.clear();
    const auto triangleAt = [&](size_t t) {
        return std::array<DrawVertex, 3>{snapped_[static_cast<size_t>(batch.indices[t])],
                                         snapped_[static_cast<size_t>(batch.indices[t + 1])],
                                         snapped_[static_cast<size_t>(batch.indices[t + 2])]};
    };
    const auto addTriangle = [&](size_t t) {
        const std::array<DrawVertex, 3> triangle = triangleAt(t);
        // SDL leaves out a triangle of no area before it reads the picture.
        const auto d = [&](int k, float DrawVertex::*axis) {
            return static_cast<double>(triangle[static_cast<size_t>(k)].*axis) - triangle[0].*axis;
        };
        const double area =
            d(1, &DrawVertex::x) * d(2, &DrawVertex::y) - d(1, &DrawVertex::y) * d(2, &DrawVertex::x);
        if (area == 0) return true;
        // A texture coordinate of 1 on all three corners reads past the one pixel.
        const auto all = [&](auto at) {
            return std::all_of(triangle.begin(), triangle.end(),
                               [&](const DrawVertex& v) { return at(v) >= 1; });
        };
        if (all([](const DrawVertex& v) { return v.u; }) || all([](const DrawVertex& v) { return v.v; }))
            return false;
        return AppendTriangleRuns(triangle, bounds, runs_);
    };
    // SDL pairs each triangle with the one before it when the two make an upright rectangle, and draws
    // that as a copy of the picture, starting afresh after it; the others it fills one by one.
    std::optional<size_t> before;
    for (size_t t = 0; t < batch.indices.size(); t += 3) {
        if (!before) {
            before = t;
            continue;
        }
        const std::optional<PairRect> pair = RectPair(snapped_, batch.indices, *before, t);
        if (!pair) {
            if (!addTriangle(*before)) return false;
            before = t;
            continue;
        }
        const SDL_Rect* rect = &pair->place;
        // A pair of no width or height SDL copies nowhere.
        if (rect->w < 0 || rect->h < 0) return false;
        // Copied flipped, it is blended through another path of SDL's.
        if (pair->flipped) return false;
        before.reset();
        const int x0 = std::max(rect->x, bounds.x), x1 = std::min(rect->x + rect->w, bounds.x + bounds.width);
        const int y0 = std::max(rect->y, bounds.y),
                  y1 = std::min(rect->y + rect->h, bounds.y + bounds.height);
        for (int y = y0; x0 < x1 && y < y1; ++y) runs_.push_back({y, x0, x1});
    }
    if (before && !addTriangle(*before)) return false;
    // A pixel two of them share is blended twice.
    if (!SortApartRuns(runs_)) return false;
    fills_.clear();
    RunsAsRects(runs_, rects_);
    for (const PixelRect& r : rects_) fills_.push_back({r.x, r.y, r.width, r.height});
    if (fills_.empty()) return true;
    SDL_SetRenderDrawColor(renderer_.get(), tint.r, tint.g, tint.b, tint.a);
    SDL_RenderFillRects(renderer_.get(), fills_.data(), static_cast<int>(fills_.size()));
    return true;
}

bool SdlBackend::DrawKeptMesh(const DrawBatch& batch, const Entry& entry, SDL_BlendMode blend) {
    // SDL's software renderer fills triangles texel by texel; the same triangles filled once into a picture
    // of their own are copied on far faster, and the same whatever part of them a clip lets show.
    if (!softwareRenderer_) return false;
    // What is drawn into a render target changes without UpdateTexture: a kept picture of it goes stale.
    if (entry.renderTarget) return false;
    SDL_Texture* texture = entry.texture.get();
    const size_t triangles = batch.indices.size() / 3;
    if (triangles == 0 || triangles > kMostKeptTriangles || batch.indices.size() % 3 != 0) return false;
    for (int i : batch.indices) {
        if (i < 0 || static_cast<size_t>(i) >= snapped_.size()) return false;
    }
    // Those SDL copies as rectangles are drawn as SDL draws them.
    if (HasRectPair(snapped_, batch.indices)) return false;
    const PixelSize out = target_ == 0 ? frameSize_ : TextureSize(target_);
    float x0 = snapped_.front().x, x1 = x0, y0 = snapped_.front().y, y1 = y0;
    for (const DrawVertex& v : snapped_) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    // Only the part on the target is kept.
    const SDL_Rect place{std::max(0, static_cast<int>(std::floor(x0))),
                         std::max(0, static_cast<int>(std::floor(y0))), 0, 0};
    const int right = std::min(out.width, static_cast<int>(std::ceil(x1))),
              bottom = std::min(out.height, static_cast<int>(std::ceil(y1)));
    if (right <= place.x || bottom <= place.y) return false;
    const PixelSize size{right - place.x, bottom - place.y};
    // Triangles of one colour SDL fills untinted and tints as it blends them on, rounding as a tinted copy
    // does: they are kept untinted and tinted on the copy, so a colour or fade that changes also finds the
    // same picture.
    const Rgba8 tint = snapped_.front().color;
    const bool oneColour = OneColour(snapped_);
    meshScratch_.assign(snapped_.begin(), snapped_.end());
    for (DrawVertex& v : meshScratch_) {
        v.x -= static_cast<float>(place.x);
        v.y -= static_cast<float>(place.y);
        if (oneColour) v.color = {255, 255, 255, 255};
    }
    SDL_Texture* picture = KeptMeshPicture(batch, texture, size);
    if (picture == nullptr) return false;
    const Rgba8 mod = oneColour ? tint : Rgba8{255, 255, 255, 255};
    SDL_SetTextureColorMod(picture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(picture, mod.a);
    SDL_SetTextureBlendMode(picture, blend);
    const SDL_Rect to{place.x, place.y, size.width, size.height};
    SDL_RenderCopy(renderer_.get(), picture, nullptr, &to);
    return true;
}

SDL_Texture* SdlBackend::KeptMeshPicture(const DrawBatch& batch, SDL_Texture* texture, PixelSize size) {
    ++draws_;
    const auto same = [&](const KeptMesh& m) {
        return m.source == batch.texture && m.size == size && m.vertices.size() == meshScratch_.size() &&
               std::equal(m.indices.begin(), m.indices.end(), batch.indices.begin(), batch.indices.end()) &&
               std::memcmp(m.vertices.data(), meshScratch_.data(),
                           meshScratch_.size() * sizeof(DrawVertex)) == 0;
    };
    for (KeptMesh& m : keptMeshes_) {
        if (same(m)) {
            m.usedAt = draws_;
            return m.picture.get();
        }
    }
    // Each pixel must take one triangle, as it does when they are blended on one by one.
    if (!TrianglesApart(meshScratch_, batch.indices)) return nullptr;
    SDL_BlendMode drawBlend = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer_.get(), &drawBlend);
    sdl::TexturePtr picture = DrawIntoPicture(texture, size, [&] {
        SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 0);
        SDL_RenderClear(renderer_.get());
        // Filled unblended: what blending puts on the frame, with nothing around it.
        const DrawVertex& first = meshScratch_.front();
        const int stride = static_cast<int>(sizeof(DrawVertex));
        SDL_RenderGeometryRaw(renderer_.get(), texture, &first.x, stride,
                              reinterpret_cast<const SDL_Color*>(&first.color), stride, &first.u, stride,
                              static_cast<int>(meshScratch_.size()), batch.indices.data(),
                              static_cast<int>(batch.indices.size()), sizeof(int));
        SDL_SetRenderDrawBlendMode(renderer_.get(), drawBlend);
    });
    if (!picture) return nullptr;
    MakeRoom(keptMeshes_, size, kMostKeptMeshes, kMostKeptMeshPixels);
    keptMeshes_.push_back({batch.texture,
                           size,
                           meshScratch_,
                           {batch.indices.begin(), batch.indices.end()},
                           std::move(picture),
                           draws_});
    return keptMeshes_.back().picture.get();
}

SDL_Texture* SdlBackend::StretchedPicture(TextureId source, SDL_Texture* texture, const SDL_Rect& part,
                                          PixelSize size) {
    ++draws_;
    for (Stretched& s : stretched_) {
        if (s.source == source && SDL_RectEquals(&s.part, &part) && s.size == size) {
            s.usedAt = draws_;
            return s.picture.get();
        }
    }
    // Scaled untinted and unblended, as SDL scales it before blending it on.
    sdl::TexturePtr picture = DrawIntoPicture(texture, size, [&] {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_RenderCopy(renderer_.get(), texture, &part, nullptr);
    });
    if (!picture) return nullptr;
    MakeRoom(stretched_, size, kMostStretched, kMostStretchedPixels);
    stretched_.push_back({source, part, size, std::move(picture), draws_});
    return stretched_.back().picture.get();
}

template <typename Steps>
sdl::TexturePtr SdlBackend::DrawIntoPicture(SDL_Texture* texture, PixelSize size, Steps draw) {
    sdl::TexturePtr picture(
        SDL_CreateTexture(renderer_.get(), pixelFormat_, SDL_TEXTUREACCESS_TARGET, size.width, size.height));
    if (!picture) return picture;
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(renderer_.get()) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_.get(), &clip);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_SetRenderTarget(renderer_.get(), picture.get());
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    draw();
    SDL_SetTextureBlendMode(texture, blend);
    SDL_Texture* target = target_ == 0 ? frame_.get() : Lookup(target_);
    SDL_SetRenderTarget(renderer_.get(), target);
    SDL_RenderSetClipRect(renderer_.get(), clipped ? &clip : nullptr);
    return picture;
}

void SdlBackend::CopyArea(TextureId from, PixelRect area) {
    SDL_Texture* texture = Lookup(from);
    if (texture == nullptr) return;
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const SDL_Rect part{area.x, area.y, area.width, area.height};
    SDL_RenderCopy(renderer_.get(), texture, &part, &part);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

void SdlBackend::Present() {
    if (offscreen_) return;
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, nullptr);
    if (subBuffer_) {
        const PixelRect whole{0, 0, frameSize_.width, frameSize_.height};
        subBuffer_->Show(renderer_.get(), std::span(&whole, 1), frameSize_.height);
    } else {
        SDL_RenderPresent(renderer_.get());
    }
    // The window's surface is never swapped: it keeps the frame.
    backHoldsFrame_ = subBuffer_ || softwareWindow_;
    SetTarget(target_);
}

void SdlBackend::PresentAreas(std::span<const PixelRect> areas) {
    if (!(subBuffer_ || softwareWindow_) || !backHoldsFrame_) return Present();
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    parts_.clear();
    for (const PixelRect& area : areas) {
        const SDL_Rect part{area.x, area.y, area.width, area.height};
        SDL_RenderCopy(renderer_.get(), frame_.get(), &part, &part);
        parts_.push_back(part);
    }
    if (subBuffer_) {
        subBuffer_->Show(renderer_.get(), areas, frameSize_.height);
    } else {
        SDL_RenderFlush(renderer_.get());
        SDL_UpdateWindowSurfaceRects(window_.get(), parts_.data(), static_cast<int>(parts_.size()));
    }
    SetTarget(target_);
}

Image SdlBackend::ReadPixels() {
    const PixelSize size = target_ == 0 ? frameSize_ : TextureSize(target_);
    Image image(size.width, size.height);
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels().data(),
                             size.width * 4) != 0) {
        LogError(std::string("Cannot read pixels: ") + SDL_GetError());
        return {};
    }
    return image;
}

}  // namespace engine
