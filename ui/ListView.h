// A vertical list that builds only the rows in view, from an item provider over several row templates,
// and recycles rows that scroll out.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/RectTransform.h"

namespace kestova {

class ListView;

// A row of a list: which item it shows and which template it was made from.
class ListViewItem : public engine::Component {
public:
    int itemIndex() const { return itemIndex_; }
    const std::string& templateName() const { return templateName_; }
    engine::ui::RectTransform& rect() const;
    float height() const;
    void SetHeight(float height);

private:
    friend class ListView;
    int itemIndex_ = -1;
    std::string templateName_;
};

class ListView : public engine::Component {
public:
    // (list, index) -> the row for that item, or null past the end.
    using ItemProvider = std::function<ListViewItem*(ListView&, int)>;

    // Rows come from these templates, by name.
    void AddItemTemplate(const std::string& name, engine::Template rowTemplate);
    // A recycled row of that template, or a new one; null for an unknown template.
    ListViewItem* NewListViewItem(const std::string& templateName);

    void Initialize(int itemCount, ItemProvider provider);
    // Keeps the scroll position unless reset.
    void SetListItemCount(int itemCount, bool resetPosition = true);
    int itemCount() const { return itemCount_; }
    // Asks the provider again for every shown row.
    void RefreshAllShownItem();
    // Throws every row away and builds the ones in view again, keeping the position.
    void ResetListView();
    // Back to the first row.
    void MovePanelToTop() { MovePanelToItemIndex(0, 0); }
    // Item i at the top of the view, `offset` units below it.
    void MovePanelToItemIndex(int index, float offset = 0);
    // Row i changed its height.
    void OnItemSizeChanged(int index);

    // The shown row of item i, or null when it is out of view.
    ListViewItem* GetShownItemByItemIndex(int index) const;
    std::vector<ListViewItem*> shownItems() const;
    // Bottom-left corner of a shown row in viewport units: origin at the viewport's top edge, y up.
    engine::Vec2 ItemBottomLeftInViewport(const ListViewItem& item) const;
    float ViewportHeight() const;
    // How far the content is scrolled down, in units.
    float scrollPosition() const { return scroll_; }
    void SetScrollPosition(float position);
    float contentHeight() const;

    // Height of rows not built yet.
    float defaultItemHeight = 100;
    float itemSpacing = 0;

    engine::Event<const engine::PointerEventData&> onBeginDrag;
    engine::Event<const engine::PointerEventData&> onDrag;
    engine::Event<const engine::PointerEventData&> onEndDrag;

protected:
    void Awake() override;

private:
    engine::ui::RectTransform* Content();
    float RowTop(int index) const;
    void ApplyScroll(float position);
    void Recycle(ListViewItem& item);
    void Refill(bool askAgain);
    void Place(ListViewItem& item);

    ItemProvider provider_;
    int itemCount_ = 0;
    float scroll_ = 0;
    std::vector<float> heights_;  // < 0: not measured yet
    std::map<int, engine::Handle<ListViewItem>> shown_;
    std::map<std::string, engine::Template> templates_;
    std::map<std::string, std::vector<engine::Handle<ListViewItem>>> pool_;
    engine::Handle<engine::ui::RectTransform> content_;
};

KESTOVA_DECLARE_COMPONENT(ListViewItem);
KESTOVA_DECLARE_COMPONENT(ListView);

}  // namespace kestova
