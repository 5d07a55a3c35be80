// The dark overlay with a clear circle: the mesh drawn for graphics of the spotlight shader.
#pragma once

#include "engine/ui/UiMesh.h"

namespace engine::ui {

class Graphic;

// Materials of this shader draw their graphic's colour outside a circle of radius "_Silder" around
// "_Center" (both in the units of the graphic's canvas) and nothing inside.
inline constexpr const char* kSpotlightShader = "UI/TutorialSpotlight";

// Rebuilds `mesh` as the graphic's rectangle less the circle of its material; the mesh is kept when the
// material has no circle.
void CutSpotlight(UiMesh& mesh, const Graphic& graphic);

}  // namespace engine::ui
