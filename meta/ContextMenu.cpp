/*
 * Opens, fills and closes the menu over one placement. PopupSwitch builds items for the themes on
 * offer; a tap moves the selection and sends a preview through RoomEvents, and Save or Cancel then
 * keeps the new look or goes back to the old one. PopupUnlock shows a price, and Unlock spends the
 * booster and records the default theme. _placement carries the key from the popup to the button
 * handlers. _busy bars another popup while one is being shown or hidden and is cleared when the
 * effect ends. Items reach each other through the static list _ctxList.
 */
#include "meta/ContextMenu.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "economy/SpendingFlows.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/BaseScene.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/PrefabSource.h"
#include "framework/SaleConfigs.h"
#include "framework/SavedValue.h"
#include "framework/TransformExtension.h"
#include "meta/ContextMenuAnchor.h"
#include "meta/DecorationHelper.h"
#include "meta/MaterialSprite.h"
#include "meta/MyStoryHelper.h"
#include "meta/RoomEvents.h"
#include "ui/SceneEffectHelper.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

std::string Room() { return DecorationHelper::GetLastPlayRoomId(); }

void Play(engine::World& world, const std::string& sound) { AudioHelper::GetSound(world).Play(sound); }

// Empty both when the materials are not available and when they have no entry for the placement,
// so callers test one result for both cases.
std::optional<MaterialConfig> Item(const std::string& placement) {
    auto materials = DecorationHelper::Materials();
    return materials ? materials->GetConfig(placement) : std::nullopt;
}

// Falls back to the id "1" when the item names no default theme, so Unlock and PopupSwitch have an
// id to work with.
std::string DefaultId(const MaterialConfig& item) {
    auto theme = item.DefaultTheme();
    return theme ? theme->Id : "1";
}

// Room and progress are read before ItemBuild and captured by value, so the callback reports the
// state of this moment even if it runs after the player has moved to another room.
void Notify(const std::string& placement) {
    const std::string room = Room();
    float progress = 0, total = 0;
    DecorationHelper::GetProgress(room, progress, total);
    MyStoryHelper::ItemBuild(placement, [room, progress, total] {
        DecorationHelper::RoomChanged(room, progress, total, true);
    });
}

}  // namespace

// ---- items

std::vector<ContextMenuItem*> ContextMenuItem::All() {
    // Handles of destroyed items are dropped first, so the pointers handed out are non-null. They
    // are plain pointers: use them at once and don't keep them.
    _ctxList.erase(std::remove_if(_ctxList.begin(), _ctxList.end(), [](auto& h) { return !h; }), _ctxList.end());
    std::vector<ContextMenuItem*> out;
    for (auto& h : _ctxList) out.push_back(h.get());
    return out;
}

ContextMenuItem* ContextMenuItem::SelectedItem() {
    for (auto* item : All())
        if (item->_selected) return item;
    return nullptr;
}

// Only stores the values. Start reads _selected and Config to set up the visuals, so this has to
// be called before Start runs, as PopupSwitch does right after creating the item.
void ContextMenuItem::SetInfo(const std::string& placement, const ThemeConfig& config, bool selected) {
    Placement = placement;
    Config = config;
    _selected = selected;
}

void ContextMenuItem::Start() {
    // Called for its side effect: it clears dead handles left by earlier switches before this item
    // is added.
    All();
    _ctxList.emplace_back(this);
    // Save belongs to the menu, not to the item, so it is looked up through the parent. Without a
    // menu above, btn_save stays empty and Select skips it.
    if (auto* menu = gameObject().GetComponentInParent<ContextMenu>()) {
        engine::ui::Button* save = nullptr;
        if (TransformExtension::FindType(menu->transform(), "Content/Switch/Save", save))
            btn_save = engine::Handle<engine::ui::Button>(save);
    }
    if (auto* bg = transform().Find("Selected")) _selectedBg = engine::Handle<engine::GameObject>(bg->gameObject());
    if (_selected) {
        // No preview and no sound: the room already shows the saved look, and opening the menu is
        // not a tap.
        Select(false, false);
    } else {
        UnSelect();
    }
    engine::ui::Image* icon = nullptr;
    // The prefab's own picture stays unless both the texture and the sprite are found for
    // Config.Icon.
    if (TransformExtension::FindType(transform(), "Icon", icon) && KestovaHelper2::GetRoomAsset<engine::TextureAsset>(Config.Icon)) {
        if (auto sprite = FindUiSprite(Config.Icon)) {
            icon->SetSprite(sprite);
            icon->SetNativeSize();
        }
    }
    if (auto* button = gameObject().GetComponent<engine::ui::Button>()) button->onClick().AddListener(*this, [this] { Tap(); });
}

void ContextMenuItem::OnDestroy() {
    _ctxList.erase(std::remove_if(_ctxList.begin(), _ctxList.end(),
                                  [this](auto& h) { return !h || h.get() == this; }),
                   _ctxList.end());
}

// Walks all live items so that one tap leaves exactly this one selected. A tap on the item that is
// already selected calls Select(false, true): it stays selected, with neither preview nor sound,
// since the sound is played only inside the preview branch.
void ContextMenuItem::Tap() {
    for (auto* item : All()) {
        if (item == this) {
            item->Select(!item->_selected, true);
        } else {
            item->UnSelect();
        }
    }
}

// Marks the item and decides whether Save may be pressed. It does not clear the others; Tap does
// that.
void ContextMenuItem::Select(bool preview, bool playSound) {
    _selected = true;
    if (_selectedBg) _selectedBg->SetActive(true);
    if (preview) {
        if (playSound) Play(world(), "build_select.wav");
        RoomEvents::previewEdit.Invoke(Placement, Config.Id, Config.Prefab, true);
    }
    if (btn_save) btn_save->SetInteractable(true);
    // A theme with a Style counts as locked until "apartment_builds" holds a true value under its
    // id. It can still be previewed, but Save, enabled just above, is switched off again and a
    // toast tells why. A Style of "abc" gives the text key "message_lock_theme_in_abc". Picking an
    // unlocked theme later enables Save again.
    if (!Config.Style.empty() &&
        !SavedValue::ToBool(GameDataHelper::Get().GetGroupValue("apartment_builds", Config.Id, Json()))) {
        if (btn_save) btn_save->SetInteractable(false);
        MemoryStringExtensions::showAsToast(
            LocalizationHelper::Get("ActivityRegions")->GetString("message_lock_theme_in_" + Config.Style), {0, 0, 0},
            "toast_message_ui.prefab", 2.0f);
    }
}

void ContextMenuItem::UnSelect() {
    _selected = false;
    if (_selectedBg) _selectedBg->SetActive(false);
}

// ---- menu

bool ContextMenu::IsPopuped() const { return gameObject().activeSelf(); }

// Compares the objects behind the handles. _currentContent is not cleared by Hide, so after
// closing this still tells which form was shown last.
bool ContextMenu::showsSwitch() const { return _currentContent && _currentContent.get() == _switchContent.get(); }

// Prepare comes before the object is switched off, so the menu is wired up and then waits hidden
// for a popup.
void ContextMenu::Start() {
    Prepare();
    gameObject().SetActive(false);
}

// Finds the children and adds the button listeners. Both popups call it too, as they may come
// before Start; prepared_ keeps it to a single run, since a second one would add each listener
// twice and a tap would then act twice. A child that is not found leaves its handle empty, and
// later code tests for that.
void ContextMenu::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    if (auto* scene = gameObject().GetComponentInParent<BaseScene>()) roomScene = engine::Handle<BaseScene>(scene);
    if (auto* close = gameObject().GetComponent<engine::ui::Button>()) {
        _closeBtn = engine::Handle<engine::ui::Button>(close);
        close->onClick().AddListener(*this, [this] {
            // Closing the switch form counts as Cancel, so a previewed look is taken back. The
            // unlock form has nothing to take back and only ends the edit.
            if (showsSwitch()) return Cancel();
            CommoditySprite::UnSelectAll();
            ContextMenuAnchor::UnSelectAll();
            RoomEvents::endEdit.Invoke();
            Hide(nullptr, true);
        });
    }
    if (auto* t = TransformExtension::FindPath(transform(), "Content/Switch")) _switchContent = engine::Handle<engine::GameObject>(t->gameObject());
    if (auto* t = TransformExtension::FindPath(transform(), "Content/Unlock")) _unlockContent = engine::Handle<engine::GameObject>(t->gameObject());
    engine::ui::Button* button = nullptr;
    if (TransformExtension::FindType(transform(), "Content/Switch/Save", button))
        button->onClick().AddListener(*this, [this] { Save(); });
    if (TransformExtension::FindType(transform(), "Content/Switch/Cancel", button)) {
        _cancelBtn = engine::Handle<engine::ui::Button>(button);
        button->onClick().AddListener(*this, [this] { Cancel(); });
    }
    if (TransformExtension::FindType(transform(), "Content/Unlock", button)) {
        _unlockButton = engine::Handle<engine::ui::Button>(button);
        button->onClick().AddListener(*this, [this] { Unlock(); });
    }
    engine::ui::Text* text = nullptr;
    if (TransformExtension::FindType(transform(), "Content/Unlock/Title", text)) _title = engine::Handle<engine::ui::Text>(text);
    if (TransformExtension::FindType(transform(), "Content/Unlock/Price", text)) _price = engine::Handle<engine::ui::Text>(text);
    if (auto* t = TransformExtension::FindPath(transform(), "Content/Switch/Items")) _items = engine::Handle<engine::GameObject>(t->gameObject());
    if (auto* t = TransformExtension::FindPath(transform(), "Content")) {
        if (auto* rect = t->gameObject().GetComponent<engine::ui::RectTransform>()) {
            content_ = engine::Handle<engine::ui::RectTransform>(rect);
            // The place set in the prefab is remembered because PlaceClearOf may move the content
            // and must be able to return it.
            contentPlace_ = rect->anchoredPosition();
        }
    }
    if (auto* t = TransformExtension::FindPath(transform(), "ContentTop"))
        if (auto* rect = t->gameObject().GetComponent<engine::ui::RectTransform>())
            otherPlace_ = rect->anchoredPosition();
    if (auto* t = TransformExtension::FindPath(transform(), "Content/Unlock/CoinPosition"))
        coinTransform = engine::Handle<engine::GameObject>(t->gameObject());
    _busy = false;
    // Both stay off until Popup's effect has ended, so the menu can't be closed while it is still
    // opening.
    if (_closeBtn) _closeBtn->SetInteractable(false);
    if (_cancelBtn) _cancelBtn->SetInteractable(false);
}

void ContextMenu::PlaceClearOf(const ContextMenuAnchor* anchor) {
    auto* content = content_.get();
    if (!content) return;
    // The content goes back to its own place before measuring; otherwise the bounds would be those
    // of wherever the previous popup left it.
    content->SetAnchoredPosition(contentPlace_);
    const engine::Transform* piece = anchor ? anchor->transform().parent() : nullptr;
    auto* pieceRect = piece ? piece->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    auto* shown = _currentContent ? _currentContent->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!otherPlace_ || !pieceRect || !shown) return;
    const engine::Rect a = pieceRect->GetWorldBounds(), b = shown->GetWorldBounds();
    // The two rectangles overlap only if they do so on both axes. With the piece at x 2 to 6 and
    // the content at x 5 to 9, 2 < 9 and 5 < 6 hold, so x overlaps; content starting at 6 only
    // touches, and 6 < 6 fails.
    const bool covers = a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    if (covers) content->SetAnchoredPosition(*otherPlace_);
}

// Shows the themes of a placement that can be switched. The call is dropped while another popup or
// hide is running, and an unknown placement leaves the menu as it was.
void ContextMenu::PopupSwitch(const std::string& placement, ContextMenuAnchor* anchor) {
    Prepare();
    if (_busy) return;
    Play(world(), "build_view.wav");
    auto item = Item(placement);
    if (!item) return;
    // Set only after the item is known: an early return past this point would leave the menu busy,
    // because only Popup's or Hide's end clears the flag.
    _busy = true;
    _placement = placement;
    if (_switchContent) _switchContent->SetActive(true);
    if (_unlockContent) _unlockContent->SetActive(false);
    _currentContent = _switchContent;
    // Items of the previous switch are removed before new ones are made under the same parent.
    if (_items) TransformExtension::DestroyChild(_items->transform());
    const std::string room = Room();
    const std::string defaultId = DefaultId(*item);
    std::string saved = DecorationHelper::SavedTheme(room, placement);
    // When no theme is stored as text for this placement, the default theme is the one to mark as
    // selected.
    if (SavedValue::ToText(GameDataHelper::Get().GetGroup2Value("theme", room, placement, Json())) == std::nullopt)
        saved = defaultId;
    auto themes = item->UnlockedThemes();
    // Themes from the build activity are listed after the item's own unlocked ones.
    if (auto build = BuildActivityConfig::GetDefault())
        for (auto& theme : build->Themes(room, placement)) themes.push_back(theme);
    // A switch that lists no item for the saved look must not reuse one of an earlier switch.
    _originalSelected = {};
    for (const auto& theme : themes) {
        engine::GameObject* made = _items ? PrefabSource::Create(ContextMenuItem::kTemplate, &_items->transform()) : nullptr;
        if (!made) continue;
        auto* entry = made->GetComponent<ContextMenuItem>();
        if (!entry) entry = &made->AddComponent<ContextMenuItem>();
        entry->SetInfo(placement, theme, theme.Id == saved);
        if (theme.Id == saved) _originalSelected = engine::Handle<ContextMenuItem>(entry);
    }
    // The icons and lines of all anchors go away while the switch is open. Save and Cancel bring
    // them back through Hide with resume set.
    ContextMenuAnchor::Pause();
    PlaceClearOf(anchor);
    Popup(nullptr);
}

// Shows the name and price of a placement still to be unlocked. Unlike PopupSwitch it leaves the
// anchors visible.
void ContextMenu::PopupUnlock(const std::string& placement, ContextMenuAnchor* anchor) {
    Prepare();
    if (_busy) return;
    auto item = Item(placement);
    if (!item) return;
    _busy = true;
    _placement = placement;
    if (_switchContent) _switchContent->SetActive(false);
    if (_unlockContent) _unlockContent->SetActive(true);
    _currentContent = _unlockContent;
    if (_title) _title->SetText(LocalizationHelper::Get("RoomsRegions")->GetString(item->Name));
    if (_price) _price->SetText(std::to_string(item->Number));
    PlaceClearOf(anchor);
    Popup(nullptr);
    MyStoryHelper::UnlockBuild(placement);
}

// Makes the menu visible and starts the opening effect. The menu accepts closing only when the
// effect is over, and completeAction runs last. With no content to animate, all this happens at
// once.
void ContextMenu::Popup(std::function<void()> completeAction) {
    gameObject().SetActive(true);
    engine::Handle<ContextMenu> self(this);
    auto done = [self, completeAction] {
        // The menu may have been destroyed during the effect; then completeAction is not run
        // either.
        if (!self) return;
        self->_busy = false;
        if (self->_closeBtn) self->_closeBtn->SetInteractable(true);
        if (self->_cancelBtn) self->_cancelBtn->SetInteractable(true);
        if (completeAction) completeAction();
    };
    if (!_currentContent) return done();
    SceneEffectHelper::ScaleFadeInEffect(_currentContent->transform(), done);
}

// Locks the menu, plays the closing effect and switches the object off. With resume set, the
// anchors are updated at once rather than after the effect, unless something covers the room.
void ContextMenu::Hide(std::function<void()> completeAction, bool resume) {
    if (resume && !RoomEvents::covered) ContextMenuAnchor::Resume();
    _busy = true;
    if (_closeBtn) _closeBtn->SetInteractable(false);
    if (_cancelBtn) _cancelBtn->SetInteractable(false);
    engine::Handle<ContextMenu> self(this);
    auto done = [self, completeAction] {
        if (self) {
            self->_busy = false;
            self->gameObject().SetActive(false);
        }
        // Runs even if the menu is gone by now, so a callback has to check its own handle to the
        // menu before using it.
        if (completeAction) completeAction();
    };
    if (!_currentContent) return done();
    SceneEffectHelper::ScaleFadeOutEffect(_currentContent->transform(), done);
}

// Goes through the close button's own listeners, so Escape acts just like a tap. Because the
// button is not interactable during the effects, the key is ignored then.
void ContextMenu::EscHandler() {
    if (IsPopuped() && _closeBtn && _closeBtn->interactable()) _closeBtn->onClick().Invoke();
}

// Without a selected item nothing is written, and the menu just closes.
void ContextMenu::Save() {
    Play(world(), "build_confirm.wav");
    if (auto* selected = ContextMenuItem::SelectedItem()) {
        DecorationHelper::SetTheme(Room(), _placement, selected->Config.Id);
        // The chosen look reaches the disk now, not with some later save.
        GameDataHelper::Get().Save();
        // The qualified name is needed: inside the class the member Notify hides the free function
        // of that name.
        kestova::Notify(_placement);
    }
    CommoditySprite::UnSelectAll();
    RoomEvents::endEdit.Invoke();
    Hide(nullptr, true);
}

void ContextMenu::Cancel() {
    // The item for the saved look supplies the prefab to show again. If the list had no such item,
    // the room gets only the placement and the saved theme's id.
    if (auto* original = _originalSelected.get()) {
        RoomEvents::previewEdit.Invoke(original->Placement, original->Config.Id, original->Config.Prefab,
                                       false);
    } else {
        RoomEvents::previewEditEnd.Invoke(_placement, DecorationHelper::SavedTheme(Room(), _placement));
    }
    kestova::Notify(_placement);
    CommoditySprite::UnSelectAll();
    RoomEvents::endEdit.Invoke();
    Hide(nullptr, true);
}

// Spends the booster and records the placement. The outcome splits in two: success, which
// UseBooster receives as a callback, and the refusal handled at the end. Both must remove the
// input block, set the fly flag again and enable the unlock button once the menu has closed.
void ContextMenu::Unlock() {
    // Switched off first, so a second tap can't start a second payment.
    if (_unlockButton) _unlockButton->SetInteractable(false);
    auto item = Item(_placement);
    if (!item) {
        if (_unlockButton) _unlockButton->SetInteractable(true);
        return;
    }
    const std::string defaultId = DefaultId(*item);
    BaseScene* scene = roomScene.get();
    if (scene) scene->AppendGraphicRaycaster(inputBlock_);
    const std::string room = Room();
    // A reference to the shared flag, so assigning to fly changes it for UseBooster as well. The
    // old value is copied before the change because a refusal has to restore it.
    bool& fly = KestovaHelper::flyBooster();
    const bool flyBefore = fly;
    auto city = CityConfig::GetDefault();
    // For placement "10" in the default room the flag is off while the booster is spent. Success
    // sets it to true.
    if (_placement == "10" && city && !city->Rooms.empty() && room == city->GetDefaultRoom()) fly = false;
    engine::Handle<ContextMenu> self(this);
    const std::string placement = _placement;
    // Copied after AppendGraphicRaycaster has been given inputBlock_. The callbacks use this copy,
    // so success can lift the same block later.
    const std::string block = inputBlock_;
    // The placement is written with the spend in one save as soon as the payment is taken, so a run that
    // ends during the spend effect keeps both or neither.
    auto recorded = std::make_shared<bool>(false);
    // Called both from success and right after UseBooster returns true, in whichever order they
    // come. The flag is shared by all copies of the lambda, so only the first call writes.
    auto record = [recorded, placement, room, defaultId] {
        if (*recorded) return;
        *recorded = true;
        auto& data = GameDataHelper::Get();
        DecorationHelper::SetTheme(room, placement, defaultId);
        if (auto materials = DecorationHelper::Materials()) {
            const auto themed = DecorationHelper::ThemedPlacements(room);
            // The room is complete when each "booster_coins" item has a theme. If items 3 and 4
            // cost coins and only "3" is themed, 4 is missing and nothing is marked. Items with
            // another booster don't count. SetTheme comes before this check so that the new
            // placement can be counted.
            bool complete = true;
            for (const auto& it : materials->Configs)
                if (it.Booster == "booster_coins" &&
                    std::find(themed.begin(), themed.end(), std::to_string(it.Id)) == themed.end())
                    complete = false;
            if (complete) data.SetGroup2Value("decoration", room, "completed", true);
        }
        data.Save();
    };
    auto success = [self, placement, room, block, record] {
        KestovaHelper::flyBooster() = true;
        record();
        // Placed after record, so the purchase is kept even if the menu was destroyed during the
        // effect.
        if (!self) return;
        if (auto* s = self->roomScene.get()) s->DeleteGraphicRaycaster(block);
        // Only this placement's icon and line are switched off; Hide is then called without
        // resume, so it does not update the other anchors.
        ContextMenuAnchor::ToggleIcon(placement, false);
        ContextMenuAnchor::ToggleLine(placement, false);
        MyStoryHelper::SelectBuild(placement);
        self->Hide(
            [self, placement, room] {
                if (self && self->_unlockButton) self->_unlockButton->SetInteractable(true);
                RoomEvents::unlocked.Invoke(placement);
                ConditionSprite::UpdateState();
                float progress = 0, total = 0;
                DecorationHelper::GetProgress(room, progress, total);
                DecorationHelper::RoomChanged(room, progress, total, false);
            },
            false);
    };
    // The spend starts from the coin position, or from the menu itself when the prefab has none.
    engine::Vec3 at = coinTransform ? coinTransform->transform().position() : transform().position();
    // True means the payment was taken, so it is recorded here without waiting for success.
    if (KestovaHelper::UseBooster(item->Booster, at, success, item->Number)) {
        record();
        return;
    }
    // Refused: the spend effect is back as it was, the menu closes and editing ends.
    fly = flyBefore;
    if (scene) scene->DeleteGraphicRaycaster(block);
    Hide(
        [self] {
            if (self && self->_unlockButton) self->_unlockButton->SetInteractable(true);
        },
        true);
    CommoditySprite::UnSelectAll();
    RoomEvents::inEdit = false;
}

}  // namespace kestova

namespace kestova {

// Registers both components under the declarations in the header.
KESTOVA_DEFINE_COMPONENT(ContextMenuItem);
KESTOVA_DEFINE_COMPONENT(ContextMenu);

}  // namespace kestova
