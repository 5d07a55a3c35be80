#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/ColorConvert.h"
#include "engine/render/MaskClip.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SdlHandles.h"

namespace kestova::testing {
namespace {

// Two textured quads side by side, as the slices of a stretched picture are drawn: the first from `left` to
// `edge`, the second from `edge` to `right`, rows 2 to 14.
void DrawSlices(engine::SdlBackend& backend, engine::TextureId texture, float left, float edge, float right) {
    const engine::Rgba8 white{255, 255, 255, 255};
    std::vector<engine::DrawVertex> vertices;
    std::vector<int> indices;
    for (auto [x0, x1] : {std::pair{left, edge}, std::pair{edge, right}}) {
        const int first = int(vertices.size());
        vertices.push_back({x0, 2.3f, 0, 0, white});
        vertices.push_back({x1, 2.3f, 1, 0, white});
        vertices.push_back({x1, 13.6f, 1, 1, white});
        vertices.push_back({x0, 13.6f, 0, 1, white});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(first + i);
    }
    engine::DrawBatch batch;
    batch.texture = texture;
    batch.vertices = vertices;
    batch.indices = indices;
    backend.Draw(batch);
}

TEST(SdlBackend, SlicesMeetingAtAFractionalEdgeLeaveNoSeam) {
    struct Case {
        float left, edge, right;
    };
    for (const Case& c : {Case{2.0f, 20.5f, 40.0f}, Case{2.3f, 20.25f, 40.6f}, Case{1.7f, 19.75f, 41.2f},
                          Case{2.5f, 21.4f, 39.5f}}) {
        SCOPED_TRACE(c.edge);
        auto backend = engine::SdlBackend::Create({"seams", {48, 16}, true});
        ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
        const engine::TextureId texture = backend->CreateTexture(engine::Image(4, 4, {255, 255, 255, 255}));
        ASSERT_NE(texture, 0u);
        backend->Clear({0, 0, 0, 255});
        DrawSlices(*backend, texture, c.left, c.edge, c.right);
        const engine::Image frame = backend->ReadPixels();
        ASSERT_EQ(frame.width(), 48);
        for (int x = 3; x < 39; ++x) EXPECT_EQ(frame.GetPixel(x, 8).r, 255) << "column " << x;
    }
}

// A picture with a different colour in every pixel, half see-through, so any sample off shows.
engine::Image Pattern(int width, int height, int seed) {
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.SetPixel(x, y,
                           {uint8_t(x * 7 + seed), uint8_t(y * 11 + seed * 3), uint8_t((x ^ y) * 5),
                            uint8_t(x + y < width ? 255 : 128)});
        }
    }
    return image;
}

struct StretchCase {
    const char* name;
    float x0, y0, x1, y1;  // where the picture goes on the 64 x 48 target
    float u1 = 1;          // the right edge of the picture part drawn
    engine::Rgba8 tint{255, 255, 255, 255};
    engine::BlendMode blend = engine::BlendMode::Alpha;
    std::optional<engine::PixelRect> clip;
};

std::vector<engine::DrawVertex> StretchQuad(const StretchCase& c) {
    return {{c.x0, c.y0, 0, 0, c.tint},
            {c.x1, c.y0, c.u1, 0, c.tint},
            {c.x1, c.y1, c.u1, 1, c.tint},
            {c.x0, c.y1, 0, 1, c.tint}};
}

// A software renderer of its own on a 64 x 48 picture, so nothing is kept between its draws.
struct SoftwareCanvas {
    engine::sdl::SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGBA32)};
    engine::sdl::RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};

    engine::sdl::TexturePtr Upload(const engine::Image& image) const {
        engine::sdl::TexturePtr texture(SDL_CreateTexture(
            renderer.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width(), image.height()));
        SDL_UpdateTexture(texture.get(), nullptr, image.pixels().data(), image.width() * 4);
        return texture;
    }
    engine::Image Read() const {
        engine::Image out(64, 48);
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels().data(), 64 * 4);
        return out;
    }
};

// What SDL's software renderer draws for the triangles on a target of its own, with nothing kept in between.
engine::Image MeshDrawnBySdl(const engine::Image& background, const engine::Image& picture,
                             std::span<const engine::DrawVertex> vertices, std::span<const int> indices,
                             engine::BlendMode mode, std::optional<engine::PixelRect> clip) {
    const SoftwareCanvas canvas;
    SDL_Renderer* renderer = canvas.renderer.get();
    auto upload = [&](const engine::Image& image) { return canvas.Upload(image); };
    engine::sdl::TexturePtr target(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 64, 48));
    engine::sdl::TexturePtr back = upload(background);
    engine::sdl::TexturePtr texture = upload(picture);
    SDL_SetRenderTarget(renderer, target.get());
    SDL_SetTextureBlendMode(back.get(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, back.get(), nullptr, nullptr);
    const SDL_BlendMode blend = mode == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(texture.get(), blend);
    SDL_SetRenderDrawBlendMode(renderer, blend);
    if (clip) {
        const SDL_Rect rect{clip->x, clip->y, clip->width, clip->height};
        SDL_RenderSetClipRect(renderer, &rect);
    }
    const int stride = int(sizeof(engine::DrawVertex));
    SDL_RenderGeometryRaw(renderer, texture.get(), &vertices[0].x, stride,
                          reinterpret_cast<const SDL_Color*>(&vertices[0].color), stride, &vertices[0].u,
                          stride, int(vertices.size()), indices.data(), int(indices.size()), sizeof(int));
    return canvas.Read();
}

engine::Image DrawnBySdl(const engine::Image& background, const engine::Image& picture,
                         const StretchCase& c) {
    const int indices[] = {0, 1, 2, 0, 2, 3};
    return MeshDrawnBySdl(background, picture, StretchQuad(c), indices, c.blend, c.clip);
}

int PixelsApart(const engine::Image& a, const engine::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) apart += a.GetPixel(x, y) == b.GetPixel(x, y) ? 0 : 1;
    }
    return apart;
}

void DrawStretch(engine::SdlBackend& backend, engine::TextureId background, engine::TextureId texture,
                 const StretchCase& c) {
    const std::vector<engine::DrawVertex> quad = StretchQuad(c);
    const int indices[] = {0, 1, 2, 0, 2, 3};
    backend.CopyArea(background, {0, 0, 64, 48});
    engine::DrawBatch batch;
    batch.texture = texture;
    batch.blend = c.blend;
    batch.clip = c.clip;
    batch.vertices = quad;
    batch.indices = indices;
    backend.Draw(batch);
}

// A picture scaled past the target's edges is drawn from a kept scaled copy: the pixels must be the ones
// SDL draws for the quad itself, on each draw, and new ones once the picture changes.
TEST(SdlBackend, PictureStretchedPastTheEdgesDrawsWhatSdlDraws) {
    const StretchCase cases[] = {
        {"past the left and top", -13, -9, 40, 30},
        {"past the right and bottom", 20, 15, 75, 61},
        {"past every edge", -20, -17, 90, 70},
        {"part of the picture", -7, -5, 70, 52, 0.6f},
        {"tinted and faded", -10, -4, 80, 55, 1, {200, 120, 255, 150}},
        {"added", -11, -6, 71, 50, 1, {255, 255, 255, 200}, engine::BlendMode::Additive},
        // clang-format off
        {.name = "clipped", .x0 = -25, .y0 = -12, .x1 = 85, .y1 = 66, .clip = engine::PixelRect{9, 7, 30, 21}},
        {.name = "clipped at an edge", .x0 = -30, .y0 = 3, .x1 = 60, .y1 = 57,
         .clip = engine::PixelRect{0, 20, 64, 28}},
        // clang-format on
        {"shrunk", -4, -3, 18, 12},
    };
    auto backend = engine::SdlBackend::Create({"stretch", {64, 48}, true});
    ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
    const engine::Image background = Pattern(64, 48, 90);
    const engine::TextureId back = backend->CreateRenderTarget({64, 48});
    backend->UpdateTexture(back, background);
    ASSERT_EQ(backend->ReadPixels().width(), 64);
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Image first = Pattern(40, 30, 1), second = Pattern(40, 30, 2);
        const engine::TextureId texture = backend->CreateTexture(first);
        for (int round = 0; round < 2; ++round) {
            DrawStretch(*backend, back, texture, c);
            EXPECT_EQ(PixelsApart(backend->ReadPixels(), DrawnBySdl(background, first, c)), 0)
                << "draw " << round + 1;
        }
        backend->UpdateTexture(texture, second);
        DrawStretch(*backend, back, texture, c);
        EXPECT_EQ(PixelsApart(backend->ReadPixels(), DrawnBySdl(background, second, c)), 0)
            << "after the picture changed";
        backend->DestroyTexture(texture);
    }
}

// Pictures here may be kept in another pixel order than RGBA32: a copy at its own size, tinted, faded or
// added, must blend every see-through level to the bytes SDL gives for RGBA32 pictures.
TEST(SdlBackend, TintedCopiesBlendAsRgbaPicturesDo) {
    engine::Image picture(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.SetPixel(x, y,
                             {uint8_t(x * 37 + y), uint8_t(y * 53 + x * 3), uint8_t((x ^ y) * 29),
                              uint8_t((x + 40 * y) * 7)});
    const StretchCase cases[] = {
        {"untinted", 7, 5, 47, 35},
        {"faded", 7, 5, 47, 35, 1, {255, 255, 255, 183}},
        {"greyed and half faded", 7, 5, 47, 35, 1, {199, 199, 199, 128}},
        {"coloured", 7, 5, 47, 35, 1, {10, 200, 30, 255}},
        {"added, faded", 7, 5, 47, 35, 1, {255, 240, 100, 90}, engine::BlendMode::Additive},
        {"tinted, past the edge", 40, 30, 80, 60, 1, {90, 160, 250, 220}},
    };
    auto backend = engine::SdlBackend::Create({"orders", {64, 48}, true});
    ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
    const engine::Image background = Pattern(64, 48, 90);
    const engine::TextureId back = backend->CreateRenderTarget({64, 48});
    backend->UpdateTexture(back, background);
    const engine::TextureId texture = backend->CreateTexture(picture);
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawStretch(*backend, back, texture, c);
        EXPECT_EQ(PixelsApart(backend->ReadPixels(), DrawnBySdl(background, picture, c)), 0);
    }
}

// A picture scaled inside the target shows, in any area a frame is drawn again in, what drawing it whole
// shows there: SDL scales a clipped copy from a part rounded to the clip, which can sample it a row off.
TEST(SdlBackend, PictureScaledInsideShowsInEachAreaWhatAWholeDrawShows) {
    const StretchCase scaled{"inside", 5, 4, 59, 44};
    const engine::PixelRect areas[] = {{0, 0, 64, 48}, {9, 7, 30, 21}, {20, 11, 7, 30}, {33, 0, 31, 48}};
    auto backend = engine::SdlBackend::Create({"areas", {64, 48}, true});
    ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
    const engine::Image background = Pattern(64, 48, 90);
    const engine::TextureId back = backend->CreateRenderTarget({64, 48});
    backend->UpdateTexture(back, background);
    const engine::TextureId texture = backend->CreateTexture(Pattern(40, 30, 1));
    const engine::Image whole = DrawnBySdl(background, Pattern(40, 30, 1), scaled);
    for (const engine::PixelRect& area : areas) {
        SCOPED_TRACE(::testing::Message()
                     << area.x << "," << area.y << " " << area.width << "x" << area.height);
        StretchCase c = scaled;
        c.clip = area;
        DrawStretch(*backend, back, texture, c);
        const engine::Image frame = backend->ReadPixels();
        int apart = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                apart += frame.GetPixel(x, y) == whole.GetPixel(x, y) ? 0 : 1;
        EXPECT_EQ(apart, 0);
    }
}

// Triangles SDL fills texel by texel: a fan over a picture, as a mask leaves a sprite, and two triangles of
// a quad with vertices of their own.
struct MeshCase {
    const char* name;
    std::vector<engine::DrawVertex> vertices;
    std::vector<int> indices;
};

std::vector<MeshCase> MeshCases(engine::Rgba8 tint) {
    auto at = [tint](float x, float y) { return engine::DrawVertex{x, y, (x - 4) / 52, (y - 3) / 40, tint}; };
    return {
        {"a fan",
         {at(4, 3), at(34, 3), at(56, 20), at(56, 43), at(20, 43), at(4, 30)},
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}},
        {"a quad of its own corners",
         {at(4, 3), at(56, 3), at(56, 43), at(4, 3), at(56, 43), at(4, 43)},
         {0, 1, 2, 3, 4, 5}},
        {"past the edges",
         {at(-10, -8), at(70, -8), at(70, 60), at(-10, -8), at(70, 60), at(-10, 60)},
         {0, 1, 2, 3, 4, 5}},
    };
}

// What SDL's software renderer fills for the mesh, added onto the background: adding rounds as a copy does,
// so the pixels must be the same ones.
engine::Image FilledBySdl(const engine::Image& background, const engine::Image& picture, const MeshCase& mesh,
                          std::optional<engine::PixelRect> clip) {
    const SoftwareCanvas canvas;
    SDL_Renderer* renderer = canvas.renderer.get();
    auto upload = [&](const engine::Image& image) { return canvas.Upload(image); };
    engine::sdl::TexturePtr back = upload(background);
    engine::sdl::TexturePtr texture = upload(picture);
    SDL_SetTextureBlendMode(back.get(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, back.get(), nullptr, nullptr);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_ADD);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
    if (clip) {
        const SDL_Rect rect{clip->x, clip->y, clip->width, clip->height};
        SDL_RenderSetClipRect(renderer, &rect);
    }
    const int stride = int(sizeof(engine::DrawVertex));
    SDL_RenderGeometryRaw(renderer, texture.get(), &mesh.vertices[0].x, stride,
                          reinterpret_cast<const SDL_Color*>(&mesh.vertices[0].color), stride,
                          &mesh.vertices[0].u, stride, int(mesh.vertices.size()), mesh.indices.data(),
                          int(mesh.indices.size()), sizeof(int));
    return canvas.Read();
}

// Triangles drawn again in the same place come from a kept picture of them: the pixels must be the ones SDL
// fills, clipped or not, on each draw, and new ones once the picture changes.
TEST(SdlBackend, TrianglesDrawnAgainShowWhatSdlFills) {
    auto backend = engine::SdlBackend::Create({"meshes", {64, 48}, true});
    ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
    const engine::Image background = Pattern(64, 48, 90);
    const engine::TextureId back = backend->CreateRenderTarget({64, 48});
    backend->UpdateTexture(back, background);
    for (const engine::Rgba8 tint : {engine::Rgba8{255, 255, 255, 255}, engine::Rgba8{200, 120, 255, 150}}) {
        for (const MeshCase& mesh : MeshCases(tint)) {
            for (const std::optional<engine::PixelRect> clip :
                 {std::optional<engine::PixelRect>{}, std::optional<engine::PixelRect>{{9, 7, 30, 21}}}) {
                SCOPED_TRACE(::testing::Message()
                             << mesh.name << ", alpha " << int(tint.a) << (clip ? ", clipped" : ""));
                const engine::Image first = Pattern(40, 30, 1), second = Pattern(40, 30, 2);
                const engine::TextureId texture = backend->CreateTexture(first);
                auto draw = [&] {
                    backend->CopyArea(back, {0, 0, 64, 48});
                    engine::DrawBatch batch;
                    batch.texture = texture;
                    batch.blend = engine::BlendMode::Additive;
                    batch.clip = clip;
                    batch.vertices = mesh.vertices;
                    batch.indices = mesh.indices;
                    backend->Draw(batch);
                    return backend->ReadPixels();
                };
                for (int round = 0; round < 2; ++round)
                    EXPECT_EQ(PixelsApart(draw(), FilledBySdl(background, first, mesh, clip)), 0)
                        << "draw " << round + 1;
                backend->UpdateTexture(texture, second);
                EXPECT_EQ(PixelsApart(draw(), FilledBySdl(background, second, mesh, clip)), 0)
                    << "after the picture changed";
                backend->DestroyTexture(texture);
            }
        }
    }
}

// A dark layer over the whole target and past it, with holes cut where masks lie, fanned piece by piece as
// masked items are: SDL copies upright pairs as rectangles and fills the rest triangle by triangle.
struct LayerCase {
    const char* name;
    std::vector<engine::DrawVertex> vertices;
    std::vector<int> indices;
};

std::vector<LayerCase> LayerCases(engine::Rgba8 tint) {
    const engine::Color colour = {tint.r / 255.f, tint.g / 255.f, tint.b / 255.f, tint.a / 255.f};
    auto corner = [&](float x, float y, float u, float v) {
        return engine::WorldVertex{{x, y}, {u, v}, colour};
    };
    auto fan = [](const std::vector<engine::ClipPolygon>& pieces) {
        LayerCase out{"", {}, {}};
        for (const engine::ClipPolygon& poly : pieces) {
            const int base = int(out.vertices.size());
            for (const engine::WorldVertex& v : poly)
                out.vertices.push_back({std::round(v.position.x), std::round(v.position.y), v.uv.x, v.uv.y,
                                        engine::ToRgba8(v.color)});
            for (int i = 1; i + 1 < int(poly.size()); ++i)
                out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
        }
        return out;
    };
    // Each triangle of the layer, cut outside every mask in turn; a sprite's picture runs upwards, so SDL
    // copies its upright pairs flipped.
    auto cut = [&](const char* name, const std::vector<std::vector<engine::Vec2>>& masks,
                   bool upwards = false) {
        const float top = upwards ? 1.0f : 0.0f, bottom = 1 - top;
        const engine::ClipPolygon layer[] = {
            {corner(-60, -50, 0, top), corner(130, -50, 1, top), corner(130, 100, 1, bottom)},
            {corner(-60, -50, 0, top), corner(130, 100, 1, bottom), corner(-60, 100, 0, bottom)}};
        std::vector<engine::ClipPolygon> pieces;
        for (const engine::ClipPolygon& triangle : layer) {
            std::vector<engine::ClipPolygon> left{triangle};
            for (const std::vector<engine::Vec2>& mask : masks) {
                std::vector<engine::ClipPolygon> next;
                for (const engine::ClipPolygon& piece : left)
                    for (engine::ClipPolygon& part : engine::ClipOutside(piece, mask))
                        next.push_back(std::move(part));
                left = std::move(next);
            }
            pieces.insert(pieces.end(), left.begin(), left.end());
        }
        LayerCase out = fan(pieces);
        out.name = name;
        return out;
    };
    auto square = [](float x0, float y0, float x1, float y1) {
        return std::vector<engine::Vec2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    return {
        cut("one hole", {square(20, 14, 32, 26)}),
        cut("two holes side by side", {square(14, 10, 26, 22), square(26, 10, 38, 22)}),
        cut("a hole across the diagonal and one turned",
            {square(30, 20, 44, 34), {{8, 30}, {14, 24}, {20, 30}, {14, 36}}}),
        cut("one hole, the picture upwards", {square(20, 14, 32, 26)}, true),
        cut("a row of holes, the picture upwards",
            {square(6, 18, 18, 30), square(18, 18, 30, 30), square(40, 6, 52, 18)}, true),
    };
}

// A tinted layer drawn again, from a kept picture where its triangles can be kept: the pixels must be the
// ones SDL draws for the mesh, whole or clipped to an area, on each draw and once the picture changes.
TEST(SdlBackend, TintedLayerWithHolesDrawsWhatSdlDraws) {
    struct Picture {
        const char* name;
        engine::Image first, second;
    };
    const Picture pictures[] = {
        {"one colour", engine::Image(1, 1, {255, 255, 255, 255}), engine::Image(1, 1, {90, 200, 30, 255})},
        {"one colour, larger", engine::Image(4, 4, {255, 255, 255, 255}),
         engine::Image(4, 4, {255, 255, 255, 120})},
        {"a pattern", Pattern(40, 30, 1), Pattern(40, 30, 2)},
    };
    const std::optional<engine::PixelRect> clips[] = {std::nullopt, engine::PixelRect{9, 7, 30, 21},
                                                      engine::PixelRect{0, 20, 64, 28}};
    auto backend = engine::SdlBackend::Create({"layers", {64, 48}, true});
    ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
    const engine::Image background = Pattern(64, 48, 90);
    const engine::TextureId back = backend->CreateRenderTarget({64, 48});
    backend->UpdateTexture(back, background);
    // The dark layer, then the same layer tinted and faded as a tween leaves it.
    const std::vector<LayerCase> dark = LayerCases({0, 0, 0, 191}), tinted = LayerCases({200, 120, 255, 150});
    for (size_t k = 0; k < dark.size(); ++k) {
        for (const Picture& picture : pictures) {
            for (const std::optional<engine::PixelRect>& clip : clips) {
                SCOPED_TRACE(::testing::Message()
                             << dark[k].name << ", " << picture.name << (clip ? ", clipped" : ""));
                const engine::TextureId texture = backend->CreateTexture(picture.first);
                auto draw = [&](const LayerCase& layer) {
                    backend->CopyArea(back, {0, 0, 64, 48});
                    engine::DrawBatch batch;
                    batch.texture = texture;
                    batch.clip = clip;
                    batch.vertices = layer.vertices;
                    batch.indices = layer.indices;
                    backend->Draw(batch);
                    return backend->ReadPixels();
                };
                auto bySdl = [&](const LayerCase& layer, const engine::Image& image) {
                    return MeshDrawnBySdl(background, image, layer.vertices, layer.indices,
                                          engine::BlendMode::Alpha, clip);
                };
                for (int round = 0; round < 2; ++round)
                    EXPECT_EQ(PixelsApart(draw(dark[k]), bySdl(dark[k], picture.first)), 0)
                        << "draw " << round + 1;
                EXPECT_EQ(PixelsApart(draw(tinted[k]), bySdl(tinted[k], picture.first)), 0) << "tinted";
                backend->UpdateTexture(texture, picture.second);
                EXPECT_EQ(PixelsApart(draw(dark[k]), bySdl(dark[k], picture.second)), 0)
                    << "after the picture changed";
                backend->DestroyTexture(texture);
            }
        }
    }
}

// The colour the window shows at a pixel: what reached the window's own pixels, not the frame behind them.
engine::Rgba8 WindowPixel(SDL_Window* window, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || SDL_LockSurface(surface) != 0) return {};
    uint32_t pixel = 0;
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    engine::Rgba8 c{0, 0, 0, 255};
    SDL_GetRGB(pixel, surface->format, &c.r, &c.g, &c.b);
    return c;
}

TEST(SdlBackend, SoftwareWindowShowsOnlyTheAreasPresentedOnceItHoldsAFrame) {
    // A window, not the offscreen frame, with the software renderer asked for by name.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    auto backend = engine::SdlBackend::Create({"window", {32, 16}, false});
    ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
    ASSERT_EQ(backend->OutputSize(), (engine::PixelSize{32, 16}));
    const engine::Rgba8 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    const engine::PixelRect left{0, 0, 16, 16}, right{16, 0, 16, 16};
    // Nothing was shown yet: the first frame goes whole, whatever the areas.
    backend->Clear(red);
    backend->PresentAreas(std::span(&right, 1));
    EXPECT_EQ(WindowPixel(backend->window(), 2, 8), red);
    EXPECT_EQ(WindowPixel(backend->window(), 30, 8), red);
    // From then on the window keeps its pixels outside the areas.
    backend->ClearArea(blue, right);
    backend->ClearArea(green, left);
    backend->PresentAreas(std::span(&right, 1));
    EXPECT_EQ(WindowPixel(backend->window(), 2, 8), red) << "left of the area presented";
    EXPECT_EQ(WindowPixel(backend->window(), 30, 8), blue);
    backend->Present();
    EXPECT_EQ(WindowPixel(backend->window(), 2, 8), green);
}

}  // namespace
}  // namespace kestova::testing
