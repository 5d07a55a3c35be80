/*
 * Turns the canvases of a world into draw data once per frame. PrepareFrame runs first, whichever
 * of the draw phase, a camera's collection or the overlay pass comes first: it places each root
 * canvas, syncs rects down the tree, runs layout and rebuilds meshes. After that the data splits
 * by canvas: those with a drawing camera go into that camera's queue in world units, the others
 * become a list in screen pixels that Draw hands to the backend. Both paths share the same canvas
 * order, graphic order, vertex colouring and mask clipping.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorConvert.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Places every rect under `t` from its parent's, computed once per parent on the way down.
void SyncRects(Transform& t, const Rect* parentRect) {
    GameObject& go = t.gameObject();
    // An inactive object ends the walk, so rects below it keep their last values until it is
    // active again.
    if (!go.activeInHierarchy()) return;
    if (RectTransform* rt = go.GetComponent<RectTransform>()) {
        const Rect own = rt->SyncTransform(parentRect);
        for (Transform* child : t.children()) SyncRects(*child, &own);
        return;
    }
    // An object without a RectTransform breaks the chain: its children get no parent rect, even if
    // a rect exists further up.
    for (Transform* child : t.children()) SyncRects(*child, nullptr);
}

bool Drawable(const Graphic& g) {
    if (!g.isActiveAndEnabled()) return false;
    // A mask's own graphic may be hidden while it still clips.
    if (Mask* m = g.gameObject().GetComponent<Mask>(); m != nullptr && m->isActiveAndEnabled())
        return m->showMaskGraphic;
    return true;
}

constexpr const char* kWaveShader = "Effects/Wave";

// The ripple of a "Effects/Wave" material: a disc of "_Color", radius "_Radius" pixels, around "_Point"
// (screen pixels from the top-left), clipped to the graphic it is drawn on.
std::optional<UiDrawItem> WaveDisc(const UiDrawItem& on, const Material& material) {
    float radius = material.GetFloat("_Radius");
    // Written as a negated test so that a NaN radius is refused too. The vertex check protects the
    // read of vertices[0] below.
    if (!(radius > 0) || on.vertices.empty()) return std::nullopt;
    // The cap keeps an infinite radius from producing rim points that are not finite.
    radius = std::min(radius, 1e5f);
    auto centre = material.GetVector("_Point");
    Color c = material.GetColor("_Color");
    Rgba8 rgba{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    float x0 = on.vertices[0].x, x1 = x0, y0 = on.vertices[0].y, y1 = y0;
    for (const DrawVertex& v : on.vertices) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    // Rounded outwards so that partly covered pixels stay in: a graphic from x 10.2 to 20.7 gives
    // x 10 and width 21 - 10 = 11.
    PixelRect clip{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
    clip.width = std::max(0, static_cast<int>(std::ceil(x1)) - clip.x);
    clip.height = std::max(0, static_cast<int>(std::ceil(y1)) - clip.y);
    // Intersects with the mask clip the graphic already has. A clip of x 10, width 11 against one
    // of x 15, width 20 leaves l = 15, r = 21, width 6; without overlap r - l is negative and the
    // width becomes 0.
    if (on.clip) {
        int l = std::max(clip.x, on.clip->x), t = std::max(clip.y, on.clip->y);
        int r = std::min(clip.x + clip.width, on.clip->x + on.clip->width);
        int b = std::min(clip.y + clip.height, on.clip->y + on.clip->height);
        clip = {l, t, std::max(0, r - l), std::max(0, b - t)};
    }
    if (clip.width == 0 || clip.height == 0) return std::nullopt;
    UiDrawItem disc;
    disc.graphic = on.graphic;
    disc.canvas = on.canvas;
    disc.clip = clip;
    // Makes Draw skip the graphic's texture, which the zero uv of these vertices could not sample
    // sensibly.
    disc.untextured = true;
    constexpr int kSegments = 48;
    disc.vertices.push_back({centre[0], centre[1], 0, 0, rgba});
    // Runs to kSegments inclusive, so the first rim point is repeated at the end to close the
    // circle: one centre plus 49 rim points.
    for (int k = 0; k <= kSegments; ++k) {
        float a = 2 * 3.14159265f * static_cast<float>(k) / kSegments;
        disc.vertices.push_back(
            {centre[0] + radius * std::cos(a), centre[1] + radius * std::sin(a), 0, 0, rgba});
    }
    // A fan around vertex 0. The last triangle is 0, 48, 49, where 49 is the repeated first rim
    // point.
    for (int k = 1; k <= kSegments; ++k) disc.indices.insert(disc.indices.end(), {0, k, k + 1});
    return disc;
}

}  // namespace

UiSystem* UiSystem::Find(World& world) {
    return world.FindFirst<UiSystem>();
}

void UiSystem::Awake() {
    drawPhase_ = world().OnPhase(FramePhase::Draw, [this] { PrepareFrame(); });
}

void UiSystem::OnDestroy() {
    // The subscribed lambdas capture this, so they are released before the component goes away.
    drawPhase_.Reset();
    overlay_.Reset();
    cameraItems_.Reset();
}

Vec2 UiSystem::screenSize() const {
    if (render_ != nullptr) {
        PixelSize s = render_->screenSize();
        return {static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    return screenSize_;
}

Vec3 UiSystem::ScreenToCanvasSpace(Vec2 p) const {
    // Only y flips: on a screen 1080 high, a point at y 100 from the top is at 980 from the
    // bottom. CanvasToScreenSpace applies the same formula, which is its own inverse.
    return {p.x, screenSize().y - p.y, 0};
}
Vec2 UiSystem::CanvasToScreenSpace(Vec3 p) const {
    return {p.x, screenSize().y - p.y};
}

Vec3 UiSystem::ScreenToWorld(const Canvas& root, Vec2 p) const {
    if (Camera* camera = root.drawingCamera()) {
        // On the canvas plane, so local x and y come out right whatever the z scale.
        return camera->ScreenToWorldPoint({p.x, p.y, root.planeDistance});
    }
    return ScreenToCanvasSpace(p);
}

Vec2 UiSystem::WorldToScreen(const Canvas& root, Vec3 p) const {
    if (Camera* camera = root.drawingCamera()) {
        Vec3 s = camera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    return CanvasToScreenSpace(p);
}

void UiSystem::SetDefaultFontPath(std::string path) {
    defaultFontPath_ = std::move(path);
    // Forgetting both the font and the tried flag makes the next defaultFont() call load from the
    // new path, even after an earlier failure.
    defaultFont_.reset();
    defaultFontTried_ = false;
}

void UiSystem::AttachRenderSystem(RenderSystem& render) {
    render_ = &render;
    overlay_ = render.onOverlay.Subscribe([this](RenderBackend& backend) {
        // Does nothing if this frame is already prepared; otherwise the overlay would draw last
        // frame's meshes.
        PrepareFrame();
        Draw(backend);
    });
    cameraItems_ = render.onCollectCamera.Subscribe(
        [this](const Camera& camera, RenderQueue& queue) { CollectCamera(camera, queue); });
}

void UiSystem::PrepareFrame() {
    if (preparedFrame_ == world().time().frameCount) return;
    // Recorded before the work starts, so a call that comes back here from a layout or pre-render
    // handler returns at once instead of recursing.
    preparedFrame_ = world().time().frameCount;
    // Requests from before this point are dropped, because the update that follows covers them.
    updateAfterPreRender_ = false;
    UpdateCanvases();
    onPreRender.Invoke();
    // Pre-render work (inline images placed, labels re-filled) shows in this same frame; most frames
    // have none, and every mesh is built once.
    if (std::exchange(updateAfterPreRender_, false)) UpdateCanvases();
}

std::vector<Canvas*> UiSystem::SortedRootCanvases() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : world().FindAll<Canvas>()) {
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    }
    // Camera canvases come first, then lower camera depth, then lower sortingOrder. The instance
    // id breaks the remaining ties, so the order stays the same from frame to frame.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const Camera* ca = a->drawingCamera();
        const Camera* cb = b->drawingCamera();
        // Overlays draw after every camera.
        if ((ca == nullptr) != (cb == nullptr)) return ca != nullptr;
        if (ca != nullptr && ca->depth != cb->depth) return ca->depth < cb->depth;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->instanceId() < b->instanceId();
    });
    return roots;
}

void UiSystem::PlaceCanvas(Canvas& canvas) {
    Camera* camera = canvas.drawingCamera();
    Vec2 screen = screenSize();
    if (camera != nullptr) {
        // A camera canvas is sized by its camera's own pixel size, which may differ from the
        // screen's.
        PixelSize px = camera->pixelSize();
        screen = {static_cast<float>(px.width), static_cast<float>(px.height)};
    }
    float scale = 1;
    if (CanvasScaler* scaler = canvas.gameObject().GetComponent<CanvasScaler>();
        scaler && scaler->isActiveAndEnabled())
        scale = ComputeScaleFactor(scaler->settings, screen);
    canvas.scaleFactor_ = scale;
    RectTransform& rt = canvas.rectTransform();
    RectData d;
    // The rect is in canvas units and the transform's scale brings it back to pixels: a 1920x1080
    // screen at factor 1.5 gives 1280x720 units.
    d.sizeDelta = {screen.x / scale, screen.y / scale};
    rt.SetData(d);
    Transform& t = canvas.transform();
    // A root canvas may sit inside a screen's object (the screen's "Canvas" child): it keeps its parent and
    // is placed in world space, its scale undoing whatever its parents scale.
    Vec3 at{screen.x / 2, screen.y / 2, 0};
    float worldScale = scale;
    if (camera != nullptr) {
        // Fills the camera's view: one canvas pixel is one target pixel times the scaler's factor.
        Vec3 c = camera->transform().position();
        // Centred on the camera in x and y and moved planeDistance along z. ScreenToWorld uses the
        // same distance, so pointer positions land on this plane.
        at = {c.x, c.y, c.z + canvas.planeDistance};
        // World units per canvas unit. With factor 2 and 0.01 world units per pixel it is 0.02, so
        // a 1920 pixel view, 960 units wide, spans 19.2 world units.
        worldScale = scale * camera->worldPerPixel();
    }
    Vec3 parentScale{1, 1, 1};
    if (Transform* parent = t.parent()) parentScale = parent->lossyScale();
    // A parent scaled to zero, or nearly so, counts as 1 here, which avoids a division by zero.
    auto safe = [](float v) { return std::abs(v) > 1e-12f ? v : 1.0f; };
    t.SetLocalEulerAngles({0, 0, 0});
    // Cancels the parents' scale: under a parent scaled by 2, a canvas that needs world scale 1
    // gets local scale 0.5.
    t.SetLocalScale(
        {worldScale / safe(parentScale.x), worldScale / safe(parentScale.y), 1 / safe(parentScale.z)});
    t.SetPosition(at);
}

void UiSystem::UpdateCanvases() {
    // The order within a canvas matters: placing sets the root size and scale that the rects
    // derive from, layout works on synced rects, and meshes are built last from the final layout.
    for (Canvas* canvas : SortedRootCanvases()) {
        PlaceCanvas(*canvas);
        RectTransform& root = canvas->rectTransform();
        // A root canvas nested under another rect still gets that parent's rect, as any child
        // would in SyncRects.
        if (RectTransform* parent = root.parentRectTransform()) {
            const Rect r = parent->rect();
            SyncRects(canvas->transform(), &r);
        } else {
            SyncRects(canvas->transform(), nullptr);
        }
        RunLayout(root);
        for (Graphic* g : GraphicsOf(*canvas)) g->Rebuild();
    }
}

void UiSystem::ForceRebuildLayout(RectTransform& root) {
    RunLayout(root);
}

namespace {

void AppendDrawables(Transform& t, std::vector<Graphic*>& out) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    // The list already holds graphics of objects visited earlier; only those appended from here on
    // are filtered.
    const auto from = static_cast<std::ptrdiff_t>(out.size());
    go.AppendComponents(out);
    out.erase(std::remove_if(out.begin() + from, out.end(), [](const Graphic* g) { return !Drawable(*g); }),
              out.end());
    // Children follow their parent, and later siblings follow earlier ones, so they draw on top. A
    // graphic dropped above does not hide its children; only an inactive object does.
    for (Transform* child : t.children()) AppendDrawables(*child, out);
}

}  // namespace

std::vector<Graphic*> UiSystem::GraphicsOf(Canvas& canvas) const {
    std::vector<Graphic*> out;
    AppendDrawables(canvas.transform(), out);
    return out;
}

namespace {

// Each vertex of a graphic in world space, with the colour it draws in: vertex colour x tint x group alpha.
template <class Emit>
void ForEachWorldVertex(const Graphic& g, Emit emit) {
    // Group state, tint and matrix are read once per graphic, not per vertex.
    GroupState group = GroupStateOf(g.gameObject());
    Color tint = g.tint();
    Mat4 m = g.transform().localToWorld();
    for (const UiVertex& v : g.mesh().vertices) {
        Vec3 p = m.MultiplyPoint({v.position.x, v.position.y, 0});
        Color c = ToColor(v.color);
        // Group alpha scales only the alpha: vertex alpha 0.5, tint alpha 0.5 and group alpha 0.5
        // give 0.125, while the rgb channels stay unaffected by the group.
        emit(p, v.uv, Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * group.alpha});
    }
}

// The masks' clip of a graphic in target pixels (origin top-left); nothing when no mask applies. `toPixels`
// maps a world point to the target.
template <class ToPixels>
std::optional<PixelRect> PixelClip(const GameObject& go, ToPixels toPixels) {
    std::optional<Rect> clip = ClipRectOf(go);
    // No value means unclipped. An empty clip is returned with zero width or height instead, and
    // callers skip such graphics.
    if (!clip) return std::nullopt;
    Vec2 a = toPixels(Vec3{clip->x, clip->y, 0});
    Vec2 b = toPixels(Vec3{clip->xMax(), clip->yMax(), 0});
    // The mapping may flip y, so the corners are reordered with min and max. On a 1080 high
    // screen, a clip from y 100 to 300 maps to 980 and 780, giving y 780 and height 200.
    int x0 = static_cast<int>(std::floor(std::min(a.x, b.x)));
    int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x)));
    int y0 = static_cast<int>(std::floor(std::min(a.y, b.y)));
    int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y)));
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

constexpr const char* kGlowShader = "Olm/ImageSurfaceGlow";

// The glow of an "Olm/ImageSurfaceGlow" material: the graphic again, 8 % larger about its centre, tinted
// warm and drawn additively behind it, its strength pulsing "_Speed" radians a second.
std::optional<DrawItem> GlowBehind(const DrawItem& on, const Material& material, double seconds) {
    if (!(material.GetFloat("_GlowEnabled") > 0) || on.vertices.empty()) return std::nullopt;
    // The centre is the average of the vertices, not the middle of their bounds.
    Vec2 c{0, 0};
    for (const WorldVertex& v : on.vertices) c = {c.x + v.position.x, c.y + v.position.y};
    c = {c.x / float(on.vertices.size()), c.y / float(on.vertices.size())};
    // Swings between 0.55 - 0.35 = 0.2 and 0.55 + 0.35 = 0.9, so the glow never vanishes
    // completely while its graphic is visible.
    const float pulse = 0.55f + 0.35f * float(std::sin(seconds * material.GetFloat("_Speed")));
    // The copy takes over texture, clip and sorting fields, so the caller must fill the item
    // before asking for a glow.
    DrawItem glow = on;
    glow.blend = BlendMode::Additive;
    for (WorldVertex& v : glow.vertices) {
        // With the centre at x 100, a vertex at 150 moves to 100 + 50 * 1.08 = 154.
        v.position = {c.x + (v.position.x - c.x) * 1.08f, c.y + (v.position.y - c.y) * 1.08f};
        v.color = {1.0f, 0.85f, 0.35f, v.color.a * pulse};
    }
    return glow;
}

}  // namespace

std::vector<UiDrawItem> UiSystem::BuildDrawList() const {
    std::vector<UiDrawItem> items;
    float screenH = screenSize().y;
    // World units of an overlay canvas are screen pixels already, so flipping y is the whole
    // projection.
    auto toPixels = [screenH](Vec3 p) { return Vec2{p.x, screenH - p.y}; };
    for (Canvas* canvas : SortedRootCanvases()) {
        if (canvas->drawingCamera() != nullptr) continue;
        for (Graphic* g : GraphicsOf(*canvas)) {
            if (g->mesh().indices.empty()) continue;
            UiDrawItem item;
            item.graphic = g;
            item.canvas = canvas;
            item.vertices.reserve(g->mesh().vertices.size());
            ForEachWorldVertex(*g, [&](Vec3 p, Vec2 uv, Color c) {
                Vec2 at = toPixels(p);
                item.vertices.push_back({at.x, at.y, uv.x, uv.y, ToRgba8(c)});
            });
            item.indices = g->mesh().indices;
            item.clip = PixelClip(g->gameObject(), toPixels);
            // A graphic masked away completely is left out, and its wave with it.
            if (item.clip && (item.clip->width == 0 || item.clip->height == 0)) continue;
            const std::shared_ptr<Material>& material = g->material();
            std::optional<UiDrawItem> wave;
            // Built before the item is moved into the list, because WaveDisc reads its vertices,
            // clip and owners. It is pushed after the item and so draws over it.
            if (material && material->shaderName == kWaveShader) wave = WaveDisc(item, *material);
            items.push_back(std::move(item));
            if (wave) items.push_back(std::move(*wave));
        }
    }
    return items;
}

void UiSystem::CollectCamera(const Camera& camera, RenderQueue& queue) {
    // Cameras may collect before the draw phase has run; the meshes read below must belong to this
    // frame.
    PrepareFrame();
    const ScreenProjection project(camera);
    auto toPixels = [&project](Vec3 p) {
        Vec3 s = project(p);
        return Vec2{s.x, s.y};
    };
    for (Canvas* canvas : SortedRootCanvases()) {
        if (canvas->drawingCamera() != &camera) continue;
        for (Graphic* g : GraphicsOf(*canvas)) {
            if (g->mesh().indices.empty()) continue;
            const std::optional<PixelRect> clip = PixelClip(g->gameObject(), toPixels);
            if (clip && (clip->width == 0 || clip->height == 0)) continue;
            // Filled in place: the queue's kept item has room for the vertices already.
            const size_t at = queue.size();
            DrawItem& item = queue.emplace_back();
            item.sortingOrder = canvas->sortingOrder;
            item.depth = canvas->transform().position().z;
            // One id per canvas keeps its graphics in their own order through the stable sort.
            item.instanceId = canvas->instanceId();
            item.drawnId = g->instanceId();
            item.vertices.reserve(g->mesh().vertices.size());
            ForEachWorldVertex(*g, [&](Vec3 p, Vec2 uv, Color c) {
                item.vertices.push_back({{p.x, p.y}, uv, c});
            });
            item.indices = g->mesh().indices;
            item.clip = clip;
            if (Font* font = g->fontTexture()) {
                item.texture = font->atlasTexture();
            } else {
                item.texture = g->mainTexture();
                item.desaturate = g->material() && g->material()->desaturate;
            }
            if (const auto& m = g->material(); m && m->shaderName == kGlowShader) {
                // The glow draws behind its graphic.
                if (auto glow = GlowBehind(item, *m, world().time().unscaledTime)) {
                    // The glow has the same sort fields as its graphic, so a stable sort keeps the
                    // swapped order. The item reference is not used after this push.
                    queue.push_back(std::move(*glow));
                    std::swap(queue[at], queue[at + 1]);
                }
            }
        }
    }
}

void UiSystem::Draw(RenderBackend& backend) {
    for (const UiDrawItem& item : BuildDrawList()) {
        TextureId texture = 0;
        bool grey = item.graphic->material() && item.graphic->material()->desaturate;
        // Without a render system, or for a wave disc, the texture id stays 0. A font atlas takes
        // precedence over the main texture, and only the main texture is resolved with the grey
        // flag.
        if (render_ != nullptr && !item.untextured) {
            if (Font* font = item.graphic->fontTexture()) {
                texture = render_->Resolve(font->atlasTexture());
            } else if (auto t = item.graphic->mainTexture()) {
                texture = render_->Resolve(t, grey);
            }
        }
        DrawBatch batch;
        batch.texture = texture;
        batch.clip = item.clip;
        batch.vertices = item.vertices;
        batch.indices = item.indices;
        backend.Draw(batch);
    }
}

}  // namespace engine::ui

namespace engine::ui {

KESTOVA_DEFINE_COMPONENT(UiSystem);

}  // namespace engine::ui
