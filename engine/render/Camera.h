// Orthographic camera: what part of the world shows, which layers it draws, and where (screen or texture).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"

namespace engine {

class Material;
class World;

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    // Half the visible height in world units.
    float orthographicSize = 5;
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Cameras draw in increasing depth; later ones draw over earlier ones.
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Draws into this render target instead of the screen.
    std::shared_ptr<Texture> targetTexture;
    // Set: the camera draws into a picture of its own first, which is then copied to its target through
    // this material in one full-screen pass.
    std::shared_ptr<Material> fullScreenPass;

    // The enabled camera tagged "MainCamera", else the first enabled camera; nullptr when there is none.
    static Camera* main(World& world);

    bool Draws(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
    // Pixel size of the target: the texture's, else the screen's.
    PixelSize pixelSize() const;

    // Screen pixels have their origin top-left, y down; z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // Units per pixel at the current size.
    float worldPerPixel() const;
};

// WorldToScreenPoint for many points of one frame: the camera's placement and size are taken once.
class ScreenProjection {
public:
    explicit ScreenProjection(const Camera& camera);
    Vec3 operator()(Vec3 world) const;

private:
    Mat4 worldToLocal_;
    float halfWidth_ = 0, halfHeight_ = 0, perUnit_ = 0;
};

KESTOVA_DECLARE_COMPONENT(Camera);

}  // namespace engine
