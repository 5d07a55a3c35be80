/*
 * Builds the meshes of sprite and raw texture pictures and registers both components for
 * templates. For Image, the texture and mesh follow shownSprite, which may be an animation frame,
 * while layout and native size follow the assigned sprite. Both classes describe their picture in
 * an ImageGeometry and leave the vertices to BuildImageMesh.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/render/ClipAnimator.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    // Only the asset is replaced; the stored path stays as it was.
    sprite_ = AssetRef<Sprite>{sprite_.path, std::move(sprite)};
    SetVerticesDirty();
}

std::shared_ptr<Sprite> Image::shownSprite() const {
    if (const ClipAnimator* player = gameObject().GetComponent<ClipAnimator>()) {
        // A player without a current frame falls through to the assigned sprite.
        if (std::shared_ptr<Sprite> frame = player->shownSprite()) return frame;
    }
    return sprite_.asset;
}

std::shared_ptr<Texture> Image::mainTexture() const {
    const std::shared_ptr<Sprite> shown = shownSprite();
    return shown ? shown->texture : nullptr;
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.f, 1.f);
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform& rt = rectTransform();
    // The anchors are brought together first, so that the size delta alone gives the size.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta({sprite_->rect.width, sprite_->rect.height});
}

LayoutSizes Image::LayoutSizesOn(Axis axis) {
    float size = !sprite_ ? 0 : axis == Axis::Horizontal ? sprite_->rect.width : sprite_->rect.height;
    return {0, size, 0};
}

void Image::OnPopulateMesh(UiMesh& mesh) {
    ImageGeometry g;
    g.type = type;
    g.fillMethod = fillMethod;
    g.fillOrigin = fillOrigin;
    g.fillAmount = std::clamp(fillAmount_, 0.f, 1.f);  // templates may hold any number
    g.fillClockwise = fillClockwise;
    g.preserveAspect = preserveAspect;
    g.border = border;
    g.pivot = rectTransform().pivot();
    if (const std::shared_ptr<Sprite> shown = shownSprite()) {
        g.spriteSize = {shown->rect.width, shown->rect.height};
        // Guards the divisions below against a texture of zero size.
        if (shown->texture && shown->texture->width() > 0 && shown->texture->height() > 0) {
            float tw = static_cast<float>(shown->texture->width());
            float th = static_cast<float>(shown->texture->height());
            // Pixels become texture fractions: a sprite at x 64, 32 wide, in a 256 wide texture
            // gets u 0.25 and width 0.125.
            g.uv = {shown->rect.x / tw, shown->rect.y / th, shown->rect.width / tw, shown->rect.height / th};
        }
    }
    UiMesh built;
    BuildImageMesh(built, rectTransform().rect(), g, color());
    // Moving the local mesh over replaces whatever the caller's mesh held.
    mesh = std::move(built);
}

void RawImage::SetNativeSize() {
    if (!texture) return;
    RectTransform& rt = rectTransform();
    rt.SetAnchorMax(rt.anchorMin());
    // Counts only the visible part: a 256 wide texture with a uvRect width of 0.5 gives 128.
    rt.SetSizeDelta({texture->width() * uvRect.width, texture->height() * uvRect.height});
}

void RawImage::OnPopulateMesh(UiMesh& mesh) {
    ImageGeometry g;
    g.uv = uvRect;
    BuildImageMesh(mesh, rectTransform().rect(), g, color());
}

// Runs during static initialisation through the inline constant in the header, which is why it
// returns a value. Fields are bound directly to the members, so a loaded fillAmount does not pass
// through SetFillAmount and its clamp.
bool Image::RegisterTemplateFields() {
    auto b = ComponentRegistry::Default().Register<Image>("Image");
    GraphicFields(b);
    b.Field("sprite", &Image::sprite_)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("border", &Image::border);
    return true;
}

bool RawImage::RegisterTemplateFields() {
    auto b = ComponentRegistry::Default().Register<RawImage>("RawImage");
    // Registers just the fields shared by all graphics; texture and uvRect are not template
    // fields.
    GraphicFields(b);
    return true;
}

}  // namespace engine::ui
