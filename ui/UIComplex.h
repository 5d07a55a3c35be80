// The two-state switch under the toolkit's toggles, tabs and stars: a default look and a light look.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "framework/TamberEvents.h"

namespace kestova {

class UIComplex : public engine::Component {
public:
    TamberEventBool onChanged;
    engine::Handle<engine::GameObject> DefaultObject;
    engine::Handle<engine::GameObject> LightObject;
    bool IsDefault = true;

    // Shows the look; raises onChanged only when the state changes.
    void SetState(bool isDefault);

protected:
    void Awake() override;

private:
    void ShowLook(bool isDefault);
};

KESTOVA_DECLARE_COMPONENT(UIComplex);

}  // namespace kestova
