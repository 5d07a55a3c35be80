/*
 * Loads a sprite by path into the image on the same object; the localized variant first replaces
 * that path with its text for the current language.
 */
#include "ui/UIImage.h"

#include "engine/core/GameObject.h"
#include "ui/BundleSprites.h"

namespace kestova {

void UIImage::UpdateImage() {
    if (ImagePath.empty()) return;
    // Looked up on first use and again whenever the handle is empty, so no wake-up order is
    // needed.
    if (!_Image) _Image = engine::Handle<engine::ui::Image>(gameObject().GetComponent<engine::ui::Image>());
    if (auto* image = _Image.get()) image->SetSprite(BundleSprites::Get(ImagePath));
}

void LocalizationImage::Refresh() {
    if (!UIImage) UIImage = engine::Handle<kestova::UIImage>(gameObject().GetComponent<kestova::UIImage>());
    kestova::UIImage* image = UIImage.get();
    if (image == nullptr) return;
    // The path must be set before UpdateImage reads it. An empty text leaves the sprite already
    // shown.
    image->ImagePath = LocalizedText();
    image->UpdateImage();
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UIImage, Field("ImagePath", &UIImage::ImagePath));
KESTOVA_DEFINE_COMPONENT(LocalizationImage, Field("onAwake", &LocalizationImage::onAwake),
                         Field("path", &LocalizationImage::path), Field("key", &LocalizationImage::key),
                         Field("UIImage", &LocalizationImage::UIImage));

}  // namespace kestova
