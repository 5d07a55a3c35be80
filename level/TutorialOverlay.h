// Marks what a tutorial puts on a screen, so that a screen left mid-tutorial takes all of it away at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

class TutorialOverlay : public engine::Component {};

KESTOVA_DECLARE_COMPONENT(TutorialOverlay);

}  // namespace kestova
