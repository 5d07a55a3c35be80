// An interface picture: a sprite drawn simple, nine-sliced or filled, tinted by the graphic's colour; the
// view of a clip player on its object.
#pragma once

#include <memory>

#include "engine/render/ClipView.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageMesh.h"
#include "engine/ui/LayoutElement.h"

namespace engine::ui {

class Image : public Graphic, public ILayoutElement, public ClipView {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_.asset; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    // What is drawn in the rect: the picture of the clip player on the object when it has one, else the
    // sprite. Layout and native size keep to the sprite, so the rect stays put while the frames change.
    std::shared_ptr<Sprite> shownSprite() const;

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

    std::shared_ptr<Texture> mainTexture() const override;

    static bool RegisterTemplateFields();
    LayoutSizes LayoutSizesOn(Axis axis) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    AssetRef<Sprite> sprite_;
    float fillAmount_ = 1;
};

// Draws a whole texture (or a part of it), without sprite data.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};  // top-left origin
    void SetNativeSize();
    std::shared_ptr<Texture> mainTexture() const override { return texture; }

    static bool RegisterTemplateFields();

protected:
    void OnPopulateMesh(UiMesh& mesh) override;
};

inline const bool kestovaRegisteredImage = Image::RegisterTemplateFields();
inline const bool kestovaRegisteredRawImage = RawImage::RegisterTemplateFields();

}  // namespace engine::ui
