/*
 * Holds the component definitions of the three cell kinds, whose behaviour is all inline.
 */
#include "board/model/Grids.h"

namespace kestova {

KESTOVA_DEFINE_COMPONENT(NormalGrid);
KESTOVA_DEFINE_COMPONENT(ThroughGrid);
KESTOVA_DEFINE_COMPONENT(VirtualGrid);

}  // namespace kestova
