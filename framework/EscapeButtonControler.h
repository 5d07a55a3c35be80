// Makes the back key press this button while its screen tops its stack.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

class EscapeButtonControler : public engine::Component {
protected:
    void Awake() override;
};

KESTOVA_DECLARE_COMPONENT(EscapeButtonControler);

}  // namespace kestova
