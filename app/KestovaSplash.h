// The first object of a run: loads the shipped bundles the application object needs, then makes it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova::app {

class KestovaSplash : public engine::Component {
protected:
    void Start() override;
};

KESTOVA_DECLARE_COMPONENT(KestovaSplash);

}  // namespace kestova::app
