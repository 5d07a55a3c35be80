// Labels that switch to a grey look with their button: one recolours its text and toggles its effects, the
// other also swaps two lists of shadow effects.
#pragma once

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/GrayLabel.h"

namespace kestova {

class UILabel : public engine::Component, public IGrayLabel {
public:
    engine::Handle<engine::ui::Text> Label;
    engine::Color font_default_color;
    engine::Color gray_color{0.5f, 0.5f, 0.5f, 1};

    // Once: takes the text of this object and remembers its colour.
    void Initialized();
    void SetGray(bool gray) override;

protected:
    void Awake() override { Initialized(); }
};

class UIGrayLabel : public engine::Component, public IGrayLabel {
public:
    engine::Handle<engine::ui::Text> Label;
    engine::Color FontColor;
    engine::Color gray_color{1, 1, 1, 1};
    std::vector<engine::Handle<engine::ui::Shadow>> GrayShadows;
    std::vector<engine::Handle<engine::ui::Shadow>> NormalShadows;

    void Initialized();
    void SetGray(bool gray) override;

protected:
    void Awake() override { Initialized(); }
};

KESTOVA_DECLARE_COMPONENT(UILabel);
KESTOVA_DECLARE_COMPONENT(UIGrayLabel);

}  // namespace kestova
