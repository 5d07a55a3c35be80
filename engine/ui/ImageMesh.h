// Builds the meshes of images: simple (optionally keeping the sprite's aspect), nine-sliced and filled.
#pragma once

#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Fill origins by method. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the corner the centre sits on).
// Radial180: 0 bottom, 1 left, 2 top, 3 right (the edge the centre sits on).
// Radial360: 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
struct ImageGeometry {
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    Vec2 spriteSize;         // units; zero without a sprite
    Rect uv{0, 0, 1, 1};     // the sprite's part of its texture, top-left origin
    Rect border;             // sliced borders in units: x left, y bottom, width right, height top
    Vec2 pivot{0.5f, 0.5f};  // where a preserved-aspect image sits in its rect
};

// Replaces the mesh with the image's triangles over rect, tinted by color.
void BuildImageMesh(UiMesh& mesh, Rect rect, const ImageGeometry& geometry, Color color);

}  // namespace engine::ui
