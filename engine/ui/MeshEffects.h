// Vertex effects that interface graphics apply to their finished mesh: shadow, outline and vertical gradient.
#pragma once

#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

// Adds a copy of the mesh, moved by distance and drawn in color, beneath the original.
// With useGraphicAlpha the copy's alpha is also multiplied by each vertex's own alpha.
void ApplyShadow(UiMesh& mesh, Color color, Vec2 distance, bool useGraphicAlpha);
// Four shadows at the corners of the distance.
void ApplyOutline(UiMesh& mesh, Color color, Vec2 distance, bool useGraphicAlpha);
// Multiplies vertex colours from top (at the mesh's highest vertex) to bottom (at its lowest).
void ApplyGradient(UiMesh& mesh, Color top, Color bottom);

}  // namespace engine::ui
