/*
 * Registers the marker component, which adds no behaviour of its own.
 */
#include "level/TutorialOverlay.h"

namespace kestova {

KESTOVA_DEFINE_COMPONENT(TutorialOverlay);

}  // namespace kestova
