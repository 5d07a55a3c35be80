/*
 * Fills a room's placements with the furniture look that the save or a preview calls for, and
 * handles selecting those looks. Each tagged child of a MaterialSprite is a placement whose object
 * name is the material id; UpdateChild clears it, picks a theme and instantiates that theme's
 * prefab under it. A click on a look goes through CommoditySprite::Select, which clears other
 * selections, shows the outlines and raises a RoomEvents signal for unlocking or editing. Looks
 * and conditional objects keep themselves in _csList from Awake to OnDestroy, and readers prune
 * dead handles first. "DOSelect" messages set off the bounce in SelectAniamtion.
 */
#include "meta/MaterialSprite.h"

#include <algorithm>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "framework/SaleConfigs.h"
#include "meta/ContextMenuAnchor.h"
#include "meta/ContextMenuLine.h"
#include "meta/DecorationHelper.h"
#include "meta/RoomEvents.h"

namespace kestova {

namespace {

// Handles turn false once their object is gone; the order of the remaining ones is kept.
template <class T>
void Prune(std::vector<engine::Handle<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const engine::Handle<T>& h) { return !h; }), list.end());
}

// Empty pieces are dropped and spaces are kept: "12,,15," gives "12" and "15", and an empty text
// gives no pieces. The <= lets the pass after a trailing comma run with start equal to the size,
// which substr accepts.
std::vector<std::string> SplitPrepose(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) parts.push_back(std::move(part));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// Ids are compared as text, so the placement's object name must be the plain decimal id. Empty
// covers both missing materials and an item not available in this room at present.
std::optional<MaterialConfig> AvailableItem(const std::string& room, const std::string& placement) {
    auto materials = DecorationHelper::Materials();
    if (!materials) return std::nullopt;
    for (auto& item : materials->GetAvailableConfigs(room))
        if (std::to_string(item.Id) == placement) return item;
    return std::nullopt;
}

}  // namespace

// With no prefab given, each placement falls back to its saved or locked theme, which also undoes
// any preview.
void MaterialSprite::UpdateChild() {
    for (engine::Transform* child : transform().children()) UpdateChild(*child, std::nullopt, std::nullopt, false);
}

// Shows a given theme without saving it. Every child with the name is rebuilt, then told to
// bounce.
void MaterialSprite::UpdateChild(const std::string& childName, std::optional<std::string> themeId,
                                 std::optional<std::string> prefab, bool selected) {
    const auto children = transform().children();
    for (engine::Transform* child : children) {
        if (child->gameObject().name() != childName) continue;
        UpdateChild(*child, themeId, prefab, selected);
        child->gameObject().SendMessage("DOSelect");
    }
}

void MaterialSprite::DestroyChild(engine::Transform& root) {
    for (engine::Transform* child : root.children()) {
        engine::GameObject& go = child->gameObject();
        // Anchors and lines belong to the placement, not to the look, and must survive: ToggleIcon
        // and ToggleLine find them again after each rebuild.
        if (go.GetComponent<ContextMenuAnchor>() || go.GetComponent<ContextMenuLine>()) continue;
        go.world().Destroy(go);
    }
}

// The old look is removed before a new one is found, so any early return after that leaves the
// placement empty. A given prefab skips the save lookup and leaves the icon and line untouched.
void MaterialSprite::UpdateChild(engine::Transform& child, std::optional<std::string> themeId,
                                 std::optional<std::string> prefab, bool selected) {
    engine::GameObject& go = child.gameObject();
    if (!go.CompareTag(kTag)) return;
    DestroyChild(child);
    const std::string room = DecorationHelper::GetLastPlayRoomId();
    const std::string name = go.name();
    if (!prefab) {
        auto item = AvailableItem(room, name);
        if (!item) {
            // An item that is not available yet shows neither a look nor a menu icon.
            ToggleIcon(child, false);
            ToggleLine(child, false);
            return;
        }
        const std::string saved = DecorationHelper::SavedTheme(room, name);
        std::optional<ThemeConfig> chosen;
        // Available but with nothing chosen yet: the locked look is drawn, and the icon invites
        // the player unless a room event is playing.
        if (saved.empty()) {
            const bool show = !RoomEvents::playing;
            ToggleIcon(child, show);
            ToggleLine(child, show);
            chosen = item->LockedTheme();
        } else {
            ToggleIcon(child, false);
            ToggleLine(child, false);
            // The saved id is looked up first among the activity's themes, then among the item's
            // own, and the first match wins. If neither has it, the default theme is used. An item
            // without a default theme skips the whole lookup and ends at the warning below.
            if (auto fallback = item->DefaultTheme()) {
                if (auto build = BuildActivityConfig::GetDefault())
                    for (auto& theme : build->Themes(room, name))
                        if (!chosen && theme.Id == saved) chosen = theme;
                for (auto& theme : item->Themes)
                    if (!chosen && theme.Id == saved) chosen = theme;
                if (!chosen) chosen = fallback;
            }
        }
        if (!chosen) {
            engine::LogWarning("Theme config missing! placement=" + name);
            return;
        }
        prefab = chosen->Prefab;
        themeId = chosen->Id;
    }
    auto asset = KestovaHelper2::GetRoomAsset<engine::TemplateAsset>(*prefab);
    std::shared_ptr<const engine::Template> tree = asset ? asset->GetTemplate() : nullptr;
    if (!tree) {
        // Theme "0" may lack a prefab without a warning; the placement then just stays empty.
        if (themeId.value_or("") != "0")
            engine::LogWarning("Prefab missing! placement=" + name + ", themeId=" + themeId.value_or("") +
                               ", prefab=" + *prefab);
        return;
    }
    engine::GameObject& look = engine::Instantiate(world(), *tree, &child);
    look.SetName(name);
    // Placed ahead of the anchors and lines that DestroyChild kept, so those come later in sibling
    // order.
    look.transform().SetAsFirstSibling();
    if (selected)
        if (auto* commodity = look.GetComponent<CommoditySprite>()) commodity->Select(false);
}

// Refreshes icons and lines without rebuilding any look. A child needs all three: available, no
// saved theme, and no room event playing. The available ids are gathered once, ahead of the loop,
// so the configs are not queried for each child.
void MaterialSprite::UpdateIconState() {
    const std::string room = DecorationHelper::GetLastPlayRoomId();
    auto materials = DecorationHelper::Materials();
    std::set<std::string> available;
    if (materials)
        for (auto& item : materials->GetAvailableConfigs(room)) available.insert(std::to_string(item.Id));
    for (engine::Transform* child : transform().children()) {
        const std::string name = child->gameObject().name();
        const bool show =
            available.count(name) && DecorationHelper::SavedTheme(room, name).empty() && !RoomEvents::playing;
        ToggleIcon(*child, show);
        ToggleLine(*child, show);
    }
}

void MaterialSprite::ToggleIcon(engine::Transform& child, bool show) {
    for (auto* anchor : child.gameObject().GetComponentsInChildren<ContextMenuAnchor>(true)) anchor->ToggleIcon(show);
}

// Lines are switched through their anchor, like icons, so a placement without an anchor ignores
// both calls.
void MaterialSprite::ToggleLine(engine::Transform& child, bool show) {
    for (auto* anchor : child.gameObject().GetComponentsInChildren<ContextMenuAnchor>(true)) anchor->ToggleLine(show);
}

// Null means either that the room has no such placement or that the placement has no anchor.
ContextMenuAnchor* RoomSprite::GetContextMenuAnchor(const std::string& placement) {
    engine::Transform* child = transform().Find(placement);
    if (!child) return nullptr;
    return child->gameObject().GetComponentInChildren<ContextMenuAnchor>(true);
}

// The glow material is made on first use and then reused, so changing its values affects each
// graphic that wears it. Without the shader nothing is marked as shown, and a later call tries
// again.
void CommodityOutline::Show() {
    if (!_sharedGlowMat) {
        if (!engine::Shader::Find(kShader)) return;
        _sharedGlowMat = std::make_shared<engine::Material>("CommodityGlow", kShader);
        _sharedGlowMat->SetFloat("_GlowEnabled", 1);
        _sharedGlowMat->SetFloat("_Speed", 3.5f);
    }
    if (auto* graphic = gameObject().GetComponent<engine::ui::Graphic>()) graphic->SetMaterial(_sharedGlowMat);
    _shown = true;
}

void CommodityOutline::Hide() {
    if (auto* graphic = gameObject().GetComponent<engine::ui::Graphic>()) graphic->SetMaterial(nullptr);
    _shown = false;
}

// Returns a separate list of live looks, so callers can act on them even if _csList changes
// meanwhile.
std::vector<CommoditySprite*> CommoditySprite::All() {
    Prune(_csList);
    std::vector<CommoditySprite*> out;
    for (auto& h : _csList) out.push_back(h.get());
    return out;
}

// Registration comes before the early returns, so looks that cannot be clicked still take part in
// deselection. The click is connected only when the parent's name is a known material, because
// Select passes that name on as the placement.
void CommoditySprite::Awake() {
    Prune(_csList);
    _csList.emplace_back(this);
    engine::Transform* parent = transform().parent();
    auto* button = gameObject().GetComponent<engine::ui::Button>();
    if (!parent || !button) return;
    auto materials = DecorationHelper::Materials();
    if (!materials || !materials->GetConfig(parent->gameObject().name())) return;
    button->onClick().AddListener(*this, [this] { Select(true); });
}

void CommoditySprite::Start() {
    for (auto* outline : gameObject().GetComponentsInChildren<CommodityOutline>(true)) _outlines.emplace_back(outline);
    // UpdateChild may select a look right after creating it, before its outlines are collected
    // here. Selecting again shows them, without opening the menu a second time.
    if (_selected) Select(false);
}

void CommoditySprite::OnDestroy() {
    _csList.erase(std::remove_if(_csList.begin(), _csList.end(),
                                 [this](const engine::Handle<CommoditySprite>& h) { return !h || h.get() == this; }),
                  _csList.end());
}

// Others are deselected first, so one look at a time stays selected. With showContextMenu false
// only the highlight changes and no room event is raised.
void CommoditySprite::Select(bool showContextMenu) {
    for (CommoditySprite* other : All())
        if (other != this && other->_selected) other->UnSelect();
    _selected = true;
    for (auto& outline : _outlines)
        if (outline) outline->Show();
    if (!showContextMenu) return;
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    const std::string placement = parent->gameObject().name();
    // No saved theme means the piece is not unlocked yet, so the unlock popup is asked for;
    // otherwise editing starts and the placement bounces.
    if (DecorationHelper::SavedTheme(DecorationHelper::GetLastPlayRoomId(), placement).empty()) {
        RoomEvents::popupUnlock.Invoke(placement);
    } else {
        RoomEvents::startEdit.Invoke(placement);
        parent->gameObject().SendMessage("DOSelect");
    }
}

void CommoditySprite::UnSelect() {
    _selected = false;
    for (auto& outline : _outlines)
        if (outline) outline->Hide();
}

void CommoditySprite::UnSelectAll() {
    for (CommoditySprite* look : All())
        if (look->_selected) look->UnSelect();
}

CommoditySprite* CommoditySprite::SelectedItem() {
    for (CommoditySprite* look : All())
        if (look->_selected) return look;
    return nullptr;
}

// An object that InternalUpdateState switches off stays registered, which is how UpdateState can
// reach it to switch it on again.
void ConditionSprite::Awake() {
    Prune(_csList);
    _csList.emplace_back(this);
}

void ConditionSprite::OnDestroy() {
    _csList.erase(std::remove_if(_csList.begin(), _csList.end(),
                                 [this](const engine::Handle<ConditionSprite>& h) { return !h || h.get() == this; }),
                  _csList.end());
}

// All listed placements must have a theme: "3,7" fails while only 3 is placed. An empty Prepose
// always matches.
bool ConditionSprite::MatchPrepose() const {
    const auto themed = DecorationHelper::ThemedPlacements(DecorationHelper::GetLastPlayRoomId());
    const std::set<std::string> placed(themed.begin(), themed.end());
    for (const auto& piece : SplitPrepose(Prepose))
        if (!placed.count(piece)) return false;
    return true;
}

void ConditionSprite::InternalUpdateState() { gameObject().SetActive(MatchPrepose()); }

void ConditionSprite::UpdateState() {
    Prune(_csList);
    // Works on a copy, since switching objects on or off can run code that adds to or removes from
    // _csList. The handle test skips those destroyed along the way.
    const auto list = _csList;
    for (auto& h : list)
        if (h) h->InternalUpdateState();
}

// The resting scale is taken once, before any bounce, so repeated bounces return to it and not to
// a half-finished size.
void SelectAniamtion::Awake() {
    localPosition = transform().localPosition();
    localScaleX = transform().localScale().x;
    localScaleY = transform().localScale().y;
}

void SelectAniamtion::OnMessage(std::string_view name, const std::any&) {
    if (name == "DOSelect") DOSelect();
}

// The instance id serves as the tween id, so a new bounce ends only this object's earlier one. The
// scale drops at once, overshoots after 0.15 seconds and is back at rest after 0.3: a resting x of
// 2 goes 1.9, 2.1, 2. Each Join runs the y tween alongside the x tween just appended.
void SelectAniamtion::DOSelect() {
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) return;
    const engine::TweenId id = int64_t(instanceId());
    tweens->Kill(id, true);
    const float x = localScaleX, y = localScaleY;
    transform().SetLocalScale({x * 0.95f, y * 0.98f, transform().localScale().z});
    auto sequence = tweens->CreateSequence();
    sequence.Append(engine::ScaleX(transform(), x * 1.05f, 0.15f));
    sequence.Join(engine::ScaleY(transform(), y * 1.02f, 0.15f));
    sequence.Append(engine::ScaleX(transform(), x, 0.15f));
    sequence.Join(engine::ScaleY(transform(), y, 0.15f));
    sequence.SetId(id);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(RoomSprite);
KESTOVA_DEFINE_COMPONENT(CommoditySprite, Field("_selected", &CommoditySprite::_selected));
KESTOVA_DEFINE_COMPONENT(CommodityOutline);
KESTOVA_DEFINE_COMPONENT(ConditionSprite, Field("Prepose", &ConditionSprite::Prepose));
KESTOVA_DEFINE_COMPONENT(SelectAniamtion);

}  // namespace kestova
