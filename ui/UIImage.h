// An image whose sprite is an asset named on the template; and its localized form, which takes the name
// from a text table.
#pragma once

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "framework/UILocalization.h"

namespace kestova {

class UIImage : public engine::Component {
public:
    engine::Handle<engine::ui::Image> _Image;
    std::string ImagePath;

    // Nothing for an empty path; the sprite is looked up in the loader's index only.
    void UpdateImage();

protected:
    void Awake() override { UpdateImage(); }
};

class LocalizationImage : public UILocalization {
public:
    engine::Handle<kestova::UIImage> UIImage;

    void Refresh() override;

protected:
    // Refreshes at creation whatever onAwake says.
    void Awake() override { Refresh(); }
};

KESTOVA_DECLARE_COMPONENT(UIImage);
KESTOVA_DECLARE_COMPONENT(LocalizationImage);

}  // namespace kestova
