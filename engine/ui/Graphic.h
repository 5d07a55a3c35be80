// Base of everything an interface canvas draws: colour, material, mesh, ray-cast target and hit test.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Canvas;
class RectTransform;
class Font;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c);
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m);

    // Only ray-cast targets receive pointer events.
    bool raycastTarget = true;
    // An extra test of a screen point (pixels, top-left origin); false lets the point through to what is
    // below.
    std::function<bool(Vec2 screenPoint)> hitTest;
    virtual bool IsRaycastLocationValid(Vec2 screenPoint) const { return !hitTest || hitTest(screenPoint); }

    // Multiplies the colour when drawn; widgets tint their target graphic with it.
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }

    RectTransform& rectTransform() const;
    // The nearest canvas at or above the object.
    Canvas* canvas() const;

    // Mark that the mesh, the layout or the material must be rebuilt before the next drawing.
    void SetVerticesDirty() { verticesDirty_ = true; }
    void SetLayoutDirty();
    void SetMaterialDirty() { verticesDirty_ = true; }

    // Builds the mesh in local units and lets the mesh effects on the object change it.
    void Rebuild();
    const UiMesh& mesh() const { return mesh_; }

    // What the mesh samples: a texture, or the glyph atlas of a font.
    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
    virtual Font* fontTexture() const { return nullptr; }

    // Adds the fields every graphic has to a template registration.
    template <class T>
    static void GraphicFields(ComponentRegistry::Builder<T>& b) {
        b.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget);
    }

protected:
    void OnEnable() override { verticesDirty_ = true; }
    // The default fills the rect with the colour.
    virtual void OnPopulateMesh(UiMesh& mesh);
    bool verticesDirty_ = true;

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    std::shared_ptr<Material> material_;
    UiMesh mesh_;
};

// Changes a graphic's finished mesh; switched on and off with SetEnabled.
class MeshEffect : public Component {
public:
    virtual void ModifyMesh(UiMesh& mesh) = 0;
};

class Shadow : public MeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
    void ModifyMesh(UiMesh& mesh) override;
};

class Outline : public Shadow {
public:
    void ModifyMesh(UiMesh& mesh) override;
};

// Vertical colour gradient over the whole graphic.
class Gradient : public MeshEffect {
public:
    Color topColor = Color::White();
    Color bottomColor = Color::Black();
    void ModifyMesh(UiMesh& mesh) override;
};

KESTOVA_DECLARE_COMPONENT(Shadow);
KESTOVA_DECLARE_COMPONENT(Outline);
KESTOVA_DECLARE_COMPONENT(Gradient);

}  // namespace engine::ui
