// The room's placement menu: the theme switch of a decorated placement and the unlock offer of a bare one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/DelayBehaviour.h"
#include "framework/MetaConfigs.h"

namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace kestova {

class BaseScene;
class ContextMenuAnchor;

// One theme in the switch list. Its selected state is kept here, and the list of live items is
// what lets one item unselect the others.
class ContextMenuItem : public engine::Component {
public:
    static constexpr const char* kTemplate = "context_menu_item";

    // The theme this item stands for; its Id is what Save stores.
    ThemeConfig Config;
    std::string Placement;

    void SetInfo(const std::string& placement, const ThemeConfig& config, bool selected);
    // With preview set, the look is also shown in the room; playSound has an effect only together
    // with preview.
    void Select(bool preview, bool playSound);
    void UnSelect();
    bool selected() const { return _selected; }
    // The tap on the item: it previews unless it was already selected; the others unselect.
    void Tap();
    static ContextMenuItem* SelectedItem();
    static std::vector<ContextMenuItem*> All();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool _selected = false;
    engine::Handle<engine::GameObject> _selectedBg;
    engine::Handle<engine::ui::Button> btn_save;
    // Shared by the items of all menus. Entries are added in Start and removed in OnDestroy, and
    // All drops those that have died.
    inline static std::vector<engine::Handle<ContextMenuItem>> _ctxList;
};

// Call PopupSwitch or PopupUnlock to open it; Save, Cancel and Unlock act on the placement given
// there.
class ContextMenu : public DelayBehaviour {
public:
    void PopupSwitch(const std::string& placement, ContextMenuAnchor* anchor);
    void PopupUnlock(const std::string& placement, ContextMenuAnchor* anchor);
    void Save();
    void Cancel();
    void Unlock();
    void Popup(std::function<void()> completeAction);
    // With resume false, the anchors are left as they are.
    void Hide(std::function<void()> completeAction, bool resume);
    void EscHandler();
    bool IsPopuped() const;
    bool busy() const { return _busy; }
    const std::string& placement() const { return _placement; }
    bool showsSwitch() const;
    engine::ui::Button* closeButton() const { return _closeBtn.get(); }
    engine::ui::Button* unlockButton() const { return _unlockButton.get(); }

protected:
    void Start() override;

private:
    void Notify();
    void Prepare();
    // Puts the shown content where it leaves the edited piece in sight: its own place, or the other one.
    void PlaceClearOf(const ContextMenuAnchor* anchor);

    // True once the children are found and the listeners added.
    bool prepared_ = false;
    std::string _placement;
    engine::Handle<engine::GameObject> _items;
    engine::Handle<engine::GameObject> _switchContent;
    engine::Handle<engine::GameObject> _unlockContent;
    engine::Handle<engine::ui::Button> _unlockButton;
    // Either _switchContent or _unlockContent, whichever was opened last; empty before the first
    // popup.
    engine::Handle<engine::GameObject> _currentContent;
    engine::Handle<engine::ui::Text> _title;
    engine::Handle<engine::ui::Text> _price;
    // The item of the look saved when the switch opened, used by Cancel to restore it.
    engine::Handle<ContextMenuItem> _originalSelected;
    // True while the menu is opening or closing, not for as long as it is open.
    bool _busy = false;
    engine::Handle<engine::ui::Button> _closeBtn;
    engine::Handle<engine::ui::Button> _cancelBtn;
    engine::Handle<engine::GameObject> coinTransform;
    engine::Handle<BaseScene> roomScene;
    std::string inputBlock_;
    engine::Handle<engine::ui::RectTransform> content_;
    engine::Vec2 contentPlace_;
    // The place of "ContentTop"; without one the content never moves aside.
    std::optional<engine::Vec2> otherPlace_;
};

KESTOVA_DECLARE_COMPONENT(ContextMenuItem);
KESTOVA_DECLARE_COMPONENT(ContextMenu);

}  // namespace kestova
