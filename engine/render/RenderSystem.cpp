/*
 * Draws the world's active cameras through a RenderBackend in each Draw phase. Render orders the
 * cameras, and RenderCamera collects their items into one queue, sorts them, projects them to
 * pixels, clips the masked ones and issues batches, with Resolve supplying back-end textures. When
 * a FrameRecord is in use the batches go there first, and its Play decides whether anything is
 * presented. A camera with a full-screen pass draws into a picture of its own, which DrawPass then
 * puts on the real target. The queue and scratch lists are shared members, so one camera must be
 * finished before the next begins.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorConvert.h"
#include "engine/render/MaskClip.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteMask.h"

namespace engine {
namespace {

RenderSystem* gCurrent = nullptr;

// A mask with its sprite's four corners in the pixels of one camera; it is rebuilt for each
// camera, as each projects differently.
struct ScreenMask {
    const SpriteMask* mask;
    std::vector<Vec2> shape;
};

// Field by field: a value that is not a number never matches, so its item is clipped again.
bool SameVertices(const std::vector<WorldVertex>& a, const std::vector<WorldVertex>& b) {
    // Compares exactly, without tolerance: the slightest movement counts as a change and leads to
    // a new clip.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const WorldVertex& x, const WorldVertex& y) {
               return x.position.x == y.position.x && x.position.y == y.position.y && x.uv.x == y.uv.x &&
                      x.uv.y == y.uv.y && x.color.r == y.color.r && x.color.g == y.color.g &&
                      x.color.b == y.color.b && x.color.a == y.color.a;
           });
}

bool SamePoints(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](Vec2 x, Vec2 y) { return x.x == y.x && x.y == y.y; });
}

bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    // The greater depth draws first, so nearer items cover farther ones. The instance id then
    // settles ties, which keeps equal items from swapping places between frames.
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.instanceId < b.instanceId;
}

}  // namespace

RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderBackend> backend)
    : world_(world), backend_(std::move(backend)), previous_(gCurrent) {
    // The newest system becomes the current one and remembers its predecessor, which the
    // destructor puts back.
    gCurrent = this;
    drawPhase_ = world_.OnPhase(FramePhase::Draw, [this] {
        // Asked at every Draw phase, so drawing can be switched on and off while the system lives.
        if (drawingEnabled) Render();
    });
}

RenderSystem::~RenderSystem() {
    if (gCurrent == this) gCurrent = previous_;
    for (auto& [key, upload] : uploads_) {
        if (upload.id != 0) backend_->DestroyTexture(upload.id);
        if (upload.greyId != 0) backend_->DestroyTexture(upload.greyId);
    }
}

RenderSystem* RenderSystem::Current() {
    return gCurrent;
}

TextureId RenderSystem::Resolve(const std::shared_ptr<Texture>& texture, bool desaturate) {
    if (!texture) return 0;
    // Keyed by address, with an owner reference that does not keep the texture alive. A new entry
    // has no owner yet, so it also takes the branch below, where its zero ids leave nothing to
    // destroy.
    Upload& upload = uploads_[texture.get()];
    if (upload.owner.lock() != texture) {
        // A texture that died left its address to a new one: start over.
        if (upload.id != 0) backend_->DestroyTexture(upload.id);
        if (upload.greyId != 0) backend_->DestroyTexture(upload.greyId);
        upload = {texture, 0, 0, texture->version()};
    }
    // Uploads happen on first use. If the back-end returned 0 because it could not make the
    // texture, the id stays 0 and the next call tries again.
    if (upload.id == 0) {
        upload.id = texture->isRenderTarget()
                        ? backend_->CreateRenderTarget({texture->width(), texture->height()})
                        : backend_->CreateTexture(texture->image());
        upload.version = texture->version();
        PixelsChanged(upload.id);
    } else if (upload.version != texture->version() && !texture->isRenderTarget()) {
        // The id stays the same when the pixels change. Render targets are kept out of this branch
        // because their pixels live on the back-end, and uploading an image would overwrite what
        // was drawn.
        backend_->UpdateTexture(upload.id, texture->image());
        PixelsChanged(upload.id);
        // The grey copy is refreshed only if something has asked for it; otherwise it is made from
        // the current pixels on first demand.
        if (upload.greyId != 0) {
            backend_->UpdateTexture(upload.greyId, texture->image().Desaturated());
            PixelsChanged(upload.greyId);
        }
        upload.version = texture->version();
    }
    // A render target comes back in colour even when grey is asked for, since there is no image
    // here to convert; DrawPass reads the pixels back for that case.
    if (!desaturate || texture->isRenderTarget()) return upload.id;
    if (upload.greyId == 0) {
        upload.greyId = backend_->CreateTexture(texture->image().Desaturated());
        PixelsChanged(upload.greyId);
    }
    return upload.greyId;
}

void RenderSystem::PixelsChanged(TextureId texture) {
    // New or changed pixels: what draws them cannot match the last frame drawn.
    if (record_) record_->MarkTextureChanged(texture);
}

// Runs at the start of each frame to free back-end textures whose Texture has died. Without it
// they would stay until their address was reused or the system was destroyed.
void RenderSystem::DropDeadUploads() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.id != 0) backend_->DestroyTexture(it->second.id);
            if (it->second.greyId != 0) backend_->DestroyTexture(it->second.greyId);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderSystem::Render() {
    DropDeadUploads();
    drawn_.clear();
    // Nothing would keep the items; the interface still lays out in its own draw phase, so its sizes
    // and hit tests hold.
    if (!backend_->KeepsDrawing()) {
        backend_->SetTarget(0);
        backend_->Clear(ToRgba8(screenClearColor));
        backend_->Present();
        ++presented_;
        return;
    }
    std::vector<Camera*> cameras;
    for (Camera* camera : world_.FindAll<Camera>()) {
        if (camera->isActiveAndEnabled()) cameras.push_back(camera);
    }
    // Cameras with a lower depth draw first, so higher ones land on top; equal depths keep the
    // order in which they were found.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A camera gone or without its pass lets its picture go.
    std::erase_if(passPictures_, [&cameras](const auto& entry) {
        return std::none_of(cameras.begin(), cameras.end(), [&entry](const Camera* camera) {
            return camera->instanceId() == entry.first && camera->fullScreenPass;
        });
    });
    // Nor does a camera gone or switched off keep what its masked items were clipped to.
    std::erase_if(clipped_, [&cameras](const auto& entry) {
        return std::none_of(cameras.begin(), cameras.end(),
                            [&entry](const Camera* camera) { return camera->instanceId() == entry.first; });
    });
    // A full-screen pass reads back what its camera drew, so that frame is drawn as it goes, not recorded.
    const bool recording = record_ && std::none_of(cameras.begin(), cameras.end(),
                                                   [](const Camera* c) { return c->fullScreenPass; });
    // From here on, drawing goes through `out`. Texture uploads in Resolve still go straight to
    // the back-end, so they are in place before a recorded batch is played.
    RenderBackend& out = recording ? *record_ : *backend_;
    if (recording) record_->Begin();
    out.SetTarget(0);
    out.Clear(ToRgba8(screenClearColor));
    // Kept while nothing is added or destroyed: each is asked whether it is active as it draws.
    if (const uint64_t changes = world_.Changes(); !renderersAt_ || *renderersAt_ != changes) {
        renderers_ = world_.FindAll<Renderer>(true);
        renderersAt_ = changes;
    }
    for (Camera* camera : cameras) RenderCamera(out, *camera);

    // The last camera may have left a render target selected, so the window is chosen again before
    // the overlay draws over all cameras.
    out.SetTarget(0);
    onOverlay.Invoke(out);
    if (recording) {
        // When Play returns false the frame ends here: nothing is presented and presented_ does
        // not count it.
        if (!record_->Play()) return;
        backend_->PresentAreas(record_->playedAreas());
        ++presented_;
        return;
    }
    // The kept frame is not what the screen shows now.
    if (record_) record_->MarkChanged();
    backend_->Present();
    ++presented_;
}

void RenderSystem::SkipUnchangedFrames(bool skip) {
    // Asking again while a record exists keeps it, along with the frame it holds. Switching off
    // discards it, and later frames draw directly.
    if (skip && !record_) record_ = std::make_unique<FrameRecord>(*backend_);
    if (!skip) record_.reset();
}

void RenderSystem::RedrawNextFrame() {
    // Without a record no frame is skipped, so there is nothing to mark.
    if (record_) record_->MarkChanged();
}

void RenderSystem::RenderCamera(RenderBackend& out, Camera& camera) {
    const TextureId target = camera.targetTexture ? Resolve(camera.targetTexture) : 0;
    // This copy of the pointer keeps the material alive until DrawPass, even if a collect handler
    // changes the camera's pass meanwhile.
    const std::shared_ptr<Material> pass = camera.fullScreenPass;
    // With a pass, the camera draws into its own picture and `target` is touched only at the end,
    // by DrawPass.
    out.SetTarget(pass ? PassTarget(camera) : target);
    if (camera.clearFlags == CameraClearFlags::SolidColor)
        out.Clear(ToRgba8(camera.backgroundColor));
    else if (pass)
        // Whatever the camera leaves clear shows what lies below it once the picture is copied.
        out.Clear({0, 0, 0, 0});

    RenderQueue& queue = queue_;
    queue.clear();
    for (Renderer* renderer : renderers_) {
        // The layer first: most renderers are another camera's, and that test costs no call.
        if (!camera.Draws(renderer->gameObject().layer()) || !renderer->isActiveAndEnabled()) continue;
        renderer->Collect(queue);
    }
    // Handlers add their items before the sort, so these interleave with the renderers' items by
    // layer, order and depth.
    onCollectCamera.Invoke(camera, queue);
    // Sorted by address: an item, vertices and all, is not moved about.
    order_.clear();
    // The pointers hold only while the queue does not grow, so they are taken once all items are
    // in.
    for (DrawItem& item : queue) order_.push_back(&item);
    std::stable_sort(order_.begin(), order_.end(),
                     [](const DrawItem* a, const DrawItem* b) { return DrawsBefore(*a, *b); });

    const ScreenProjection project(camera);
    auto toScreen = [&project](Vec2 p) {
        // World z is taken as 0 here: depth affects the sort, not where a vertex lands.
        const Vec3 s = project(Vec3(p.x, p.y, 0));
        return Vec2{s.x, s.y};
    };
    // Found again after the camera's items, which may have made or destroyed some.
    if (const uint64_t changes = world_.Changes(); !masksAt_ || *masksAt_ != changes) {
        masks_ = world_.FindAll<SpriteMask>(true);
        masksAt_ = changes;
    }
    std::vector<ScreenMask> masks;
    for (SpriteMask* mask : masks_) {
        if (!mask->isActiveAndEnabled() || !mask->sprite || !camera.Draws(mask->gameObject().layer()))
            continue;
        const Vec2 min = mask->sprite->min(), max = min + mask->sprite->size();
        const Mat4 m = mask->transform().localToWorld();
        ScreenMask screen{mask, {}};
        // The corners go round the sprite in order, so the shape stays a proper outline when the
        // mask is rotated.
        for (Vec2 corner : {Vec2{min.x, min.y}, Vec2{max.x, min.y}, Vec2{max.x, max.y}, Vec2{min.x, max.y}}) {
            const Vec3 w = m.MultiplyPoint(Vec3(corner));
            screen.shape.push_back(toScreen({w.x, w.y}));
        }
        masks.push_back(std::move(screen));
    }

    // Each camera keeps its own clip results. Slots are matched by the position of masked items in
    // drawing order, not by identity; if an item appears or goes, later slots meet other items,
    // fail the comparison and are clipped afresh.
    std::vector<ClippedItem>& clipped = clipped_[camera.instanceId()];
    size_t clippedAt = 0;
    for (DrawItem* sorted : order_) {
        DrawItem& item = *sorted;
        // Overwrites the world positions with pixels. This must come before the comparison and the
        // clipping, as the mask shapes are in pixels too.
        for (WorldVertex& v : item.vertices) v.position = toScreen(v.position);
        std::vector<const ScreenMask*> active;
        if (item.maskInteraction != SpriteMaskInteraction::None) {
            for (const ScreenMask& mask : masks) {
                if (mask.mask->Affects(item.sortingLayer, item.sortingOrder)) active.push_back(&mask);
            }
        }
        vertexScratch_.clear();
        indexScratch_.clear();
        // What is drawn: the scratch lists, or the item's own indices, or what its last clip kept.
        std::span<const DrawVertex> shownVertices;
        std::span<const int> shownIndices;
        // Adds a polygon as a fan around its first corner. Four corners added when the list
        // already holds 3 vertices give the triangles 3, 4, 5 and 3, 5, 6; fewer than three
        // corners give none.
        auto emit = [this](const ClipPolygon& poly) {
            const int base = static_cast<int>(vertexScratch_.size());
            for (const WorldVertex& v : poly) {
                vertexScratch_.push_back({v.position.x, v.position.y, v.uv.x, v.uv.y, ToRgba8(v.color)});
            }
            for (size_t i = 1; i + 1 < poly.size(); ++i) {
                indexScratch_.insert(indexScratch_.end(),
                                     {base, base + static_cast<int>(i), base + static_cast<int>(i + 1)});
            }
        };
        if (item.maskInteraction == SpriteMaskInteraction::None) {
            for (const WorldVertex& v : item.vertices) {
                vertexScratch_.push_back({v.position.x, v.position.y, v.uv.x, v.uv.y, ToRgba8(v.color)});
            }
            shownVertices = vertexScratch_;
            // Unclipped items use their own indices without a copy: vertices are appended one for
            // one, so the numbering still fits.
            shownIndices = item.indices;
        } else {
            // Clipped again only when the item or a mask it meets moved or changed since the last frame.
            maskScratch_.clear();
            for (const ScreenMask* mask : active)
                maskScratch_.insert(maskScratch_.end(), mask->shape.begin(), mask->shape.end());
            if (clippedAt == clipped.size()) clipped.emplace_back();
            ClippedItem& kept = clipped[clippedAt++];
            // All inputs of the clip are compared, so a kept result is reused only if clipping
            // again would start from the same item and mask shapes.
            if (kept.interaction == item.maskInteraction && SameVertices(kept.vertices, item.vertices) &&
                kept.indices == item.indices && SamePoints(kept.masks, maskScratch_)) {
                shownVertices = kept.clippedVertices;
                shownIndices = kept.clippedIndices;
            } else {
                ClipPolygon& triangle = triangleScratch_;
                // Takes three indices at a time; one or two left over at the end are ignored.
                for (size_t t = 0; t + 2 < item.indices.size(); t += 3) {
                    triangle.assign({item.vertices[item.indices[t]], item.vertices[item.indices[t + 1]],
                                     item.vertices[item.indices[t + 2]]});
                    if (item.maskInteraction == SpriteMaskInteraction::VisibleInsideMask) {
                        // Each mask contributes the part of the triangle inside it. With no mask
                        // affecting the item nothing is emitted, so it disappears.
                        for (const ScreenMask* mask : active) {
                            if (ClipApart(triangle, mask->shape)) continue;
                            // Most pieces lie wholly inside the board's mask.
                            if (ClipContains(triangle, mask->shape)) {
                                emit(triangle);
                                continue;
                            }
                            for (const ClipPolygon& piece : ClipInside(triangle, mask->shape)) emit(piece);
                        }
                    } else {
                        // Each mask cuts what the previous ones left, so what remains lies outside
                        // all of them. With no active mask the triangle passes through whole.
                        std::vector<ClipPolygon> pieces{triangle};
                        for (const ScreenMask* mask : active) {
                            std::vector<ClipPolygon> next;
                            for (ClipPolygon& piece : pieces) {
                                // Many small masks over a large sprite: most pieces lie clear of each one.
                                if (ClipApart(piece, mask->shape)) {
                                    next.push_back(std::move(piece));
                                    continue;
                                }
                                for (ClipPolygon& part : ClipOutside(piece, mask->shape))
                                    next.push_back(std::move(part));
                            }
                            pieces = std::move(next);
                        }
                        for (const ClipPolygon& piece : pieces) emit(piece);
                    }
                }
                // Stores the inputs beside the result for the next frame's comparison. They are
                // copies, because the scratch lists are cleared for the next item and the queue at
                // the end of the camera.
                kept = {item.vertices, item.indices,   item.maskInteraction,
                        maskScratch_,  vertexScratch_, indexScratch_};
                shownVertices = vertexScratch_;
                shownIndices = indexScratch_;
            }
        }
        // Items clipped away entirely are still logged, with 0 triangles, though they issue no
        // batch and do not cause their texture to be uploaded.
        drawn_.push_back({camera.instanceId(), item.drawnId != 0 ? item.drawnId : item.instanceId,
                          item.sortingOrder, shownIndices.size() / 3});
        if (shownIndices.empty()) continue;
        DrawBatch batch;
        batch.texture = Resolve(item.texture, item.desaturate);
        batch.blend = item.blend;
        batch.clip = item.clip;
        batch.vertices = shownVertices;
        batch.indices = shownIndices;
        out.Draw(batch);
    }
    // Drops slots left from a frame with more masked items, so the kept results do not outgrow
    // what the camera draws now.
    clipped.resize(clippedAt);
    // Nothing drawn is held past its frame.
    queue.clear();
    // Must follow directly while the picture is still the current target, because DrawPass may
    // read that target back.
    if (pass) DrawPass(camera, *pass, target);
}

TextureId RenderSystem::PassTarget(const Camera& camera) {
    const PixelSize size = camera.pixelSize();
    PassPicture& pass = passPictures_[camera.instanceId()];
    // A change in the camera's pixel size makes a new picture. The old one's back-end texture goes
    // in a later DropDeadUploads, once nothing else holds it.
    if (!pass.picture || pass.picture->width() != size.width || pass.picture->height() != size.height)
        pass.picture = Texture::CreateRenderTarget(size, camera.gameObject().name() + " picture");
    return Resolve(pass.picture);
}

void RenderSystem::DrawPass(const Camera& camera, const Material& material, TextureId destination) {
    PassPicture& pass = passPictures_[camera.instanceId()];
    TextureId shown = Resolve(pass.picture);
    if (material.desaturate) {
        // The picture lives on the back-end only: its grey is made from the pixels read back. A back-end
        // that keeps no pixels shows the picture as it is.
        Image pixels = backend_->ReadPixels();
        if (!pixels.empty()) {
            // A new texture is made for each frame drawn this way, and the assignment lets go of
            // the one before.
            pass.grey = std::make_shared<Texture>(pixels.Desaturated(), camera.gameObject().name() + " grey");
            shown = Resolve(pass.grey);
        }
    }
    // The destination is selected only after the read above, which would otherwise return its
    // pixels instead of the picture's.
    backend_->SetTarget(destination);
    const PixelSize size = camera.pixelSize();
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    const Rgba8 white{255, 255, 255, 255};
    // Two triangles cover the camera's full pixel size, with v = 0 at the top like y. White
    // vertices leave the texels' colours as they are.
    const DrawVertex quad[] = {
        {0, 0, 0, 0, white}, {w, 0, 1, 0, white}, {w, h, 1, 1, white}, {0, h, 0, 1, white}};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    DrawBatch batch;
    batch.texture = shown;
    batch.vertices = quad;
    batch.indices = indices;
    // Goes to the back-end directly: Render does not record while an active camera has a pass. The
    // default alpha blend lets the destination show through where the picture is clear.
    backend_->Draw(batch);
}

Image RenderSystem::ReadScreen() {
    backend_->SetTarget(0);
    return backend_->ReadPixels();
}

Image RenderSystem::ReadTexture(const std::shared_ptr<Texture>& texture) {
    // An ordinary texture is answered from its own image without touching the back-end, and a null
    // one gives an empty image.
    if (!texture || !texture->isRenderTarget()) return texture ? texture->image() : Image();
    backend_->SetTarget(Resolve(texture));
    Image image = backend_->ReadPixels();
    // Leaves the window selected, whichever target was current before the call.
    backend_->SetTarget(0);
    return image;
}

}  // namespace engine
