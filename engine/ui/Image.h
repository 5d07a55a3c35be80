// An interface picture: a sprite drawn simple, nine-sliced or filled, tinted by the graphic's colour.
#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageMesh.h"
#include "engine/ui/LayoutElement.h"

namespace engine::ui {

class Image : public Graphic, public ILayoutElement {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);

    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Sliced borders in sprite pixels: x left, y bottom, width right, height top.
    Rect border;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    std::shared_ptr<Texture> mainTexture() const override { return sprite_ ? sprite_->texture : nullptr; }
    LayoutSizes LayoutSizesOn(Axis axis) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    std::shared_ptr<Sprite> sprite_;
    float fillAmount_ = 1;
};

// Draws a whole texture (or a part of it), without sprite data.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};  // top-left origin
    void SetNativeSize();
    std::shared_ptr<Texture> mainTexture() const override { return texture; }

protected:
    void OnPopulateMesh(UiMesh& mesh) override;
};

}  // namespace engine::ui
