// The room's object tree: the room root, placed looks with their glow, condition objects and the press pulse.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Material;
class Transform;
}  // namespace engine

namespace kestova {

class ContextMenuAnchor;

class MaterialSprite : public engine::Component {
public:
    static constexpr const char* kTag = "Material";

    // Every direct child from the saved game, in child order.
    void UpdateChild();
    // The children of that name, then "DOSelect" to each.
    void UpdateChild(const std::string& childName, std::optional<std::string> themeId,
                     std::optional<std::string> prefab, bool selected);
    // Rebuilds one placement: from the saved game without `prefab`, else the preview of that template.
    void UpdateChild(engine::Transform& child, std::optional<std::string> themeId, std::optional<std::string> prefab,
                     bool selected);
    // Every direct child that is neither an anchor nor a line.
    static void DestroyChild(engine::Transform& root);
    void UpdateIconState();
    static void ToggleIcon(engine::Transform& child, bool show);
    static void ToggleLine(engine::Transform& child, bool show);

protected:
    void Start() override { UpdateChild(); }
};

class RoomSprite : public MaterialSprite {
public:
    ContextMenuAnchor* GetContextMenuAnchor(const std::string& placement);
};

class CommodityOutline : public engine::Component {
public:
    static constexpr const char* kShader = "Olm/ImageSurfaceGlow";
    void Show();
    void Hide();
    bool shown() const { return _shown; }
    // The material every outline shares, once made.
    static std::shared_ptr<engine::Material> SharedGlow() { return _sharedGlowMat; }

private:
    bool _shown = false;
    inline static std::shared_ptr<engine::Material> _sharedGlowMat;
};

class CommoditySprite : public MaterialSprite {
public:
    bool _selected = false;

    void Select(bool showContextMenu);
    void UnSelect();
    bool selected() const { return _selected; }
    static void UnSelectAll();
    static CommoditySprite* SelectedItem();
    // The live looks in creation order.
    static std::vector<CommoditySprite*> All();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<engine::Handle<CommodityOutline>> _outlines;
    inline static std::vector<engine::Handle<CommoditySprite>> _csList;
};

class ConditionSprite : public engine::Component {
public:
    std::string Prepose;

    void InternalUpdateState();
    bool MatchPrepose() const;
    static void UpdateState();

protected:
    void Awake() override;
    void Start() override { InternalUpdateState(); }
    void OnDestroy() override;

private:
    inline static std::vector<engine::Handle<ConditionSprite>> _csList;
};

class SelectAniamtion : public engine::Component {
public:
    engine::Vec3 localPosition;
    float localScaleX = 1;
    float localScaleY = 1;

    virtual void DOSelect();

protected:
    void Awake() override;
    void OnMessage(std::string_view name, const std::any& arg) override;
};

KESTOVA_DECLARE_COMPONENT(RoomSprite);
KESTOVA_DECLARE_COMPONENT(CommoditySprite);
KESTOVA_DECLARE_COMPONENT(CommodityOutline);
KESTOVA_DECLARE_COMPONENT(ConditionSprite);
KESTOVA_DECLARE_COMPONENT(SelectAniamtion);

}  // namespace kestova
