// Components that fill a widget of a template from a localization table when the object is created.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace kestova {

class UILocalization : public engine::Component {
public:
    bool onAwake = true;
    // The region; empty means "NormalRegions".
    std::string path;
    std::string key;

    virtual void Refresh() {}

protected:
    std::string LocalizedText() const;
};

class LocalizationLabel : public UILocalization {
public:
    // The label to fill; the one on this object when not set.
    engine::Handle<engine::ui::Text> Label;

    void Awake() override {
        if (onAwake) Refresh();
    }
    void Refresh() override;
    // The table text used as a format: "{0}", "{1}", ... take the arguments in order.
    void SetText(const std::vector<std::string>& args);

private:
    engine::ui::Text* Target();
};

KESTOVA_DECLARE_COMPONENT(LocalizationLabel);

}  // namespace kestova
