/*
 * Keeps row objects just for the items that overlap the viewport of a vertical list. Drags, jumps,
 * count changes and size changes all end in Refill, which walks the items from the top, puts rows
 * that left the view into a pool per template and asks the provider for those that came in. A
 * provider gets its rows from NewListViewItem, which tries that pool before it instantiates.
 * Positions are sums of row heights, with defaultItemHeight standing in until a row is measured.
 */
#include "ui/ListView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/PointerHandler.h"
#include "engine/ui/Canvas.h"

namespace kestova {

using engine::ui::RectTransform;

engine::ui::RectTransform& ListViewItem::rect() const {
    auto* r = gameObject().GetComponent<RectTransform>();
    return r != nullptr ? *r : gameObject().AddComponent<RectTransform>();
}

float ListViewItem::height() const { return rect().rect().height; }

// Changes only the row's own size; a row already shown also needs ListView::OnItemSizeChanged, or
// the list goes on using the height it measured before.
void ListViewItem::SetHeight(float height) {
    RectTransform& r = rect();
    r.SetSizeDelta({r.sizeDelta().x, height});
}

void ListView::Awake() {
    auto* handler = gameObject().GetComponent<engine::PointerHandler>();
    if (handler == nullptr) handler = &gameObject().AddComponent<engine::PointerHandler>();
    handler->onBeginDrag.Subscribe(*this, [this](const engine::PointerEventData& d) { onBeginDrag.Invoke(d); });
    handler->onDrag.Subscribe(*this, [this](const engine::PointerEventData& d) {
        const engine::ui::Canvas* canvas = gameObject().GetComponentInParent<engine::ui::Canvas>();
        // Converts the pointer's screen pixels to canvas units: pulling up by 20 pixels (delta.y
        // -20) at factor 2 adds 10 to scroll_. A missing canvas or a zero factor leaves 1, so the
        // division stays valid.
        float scale = 1;
        if (canvas != nullptr) {
            auto* root = const_cast<engine::ui::Canvas*>(canvas)->rootCanvas();
            if (root != nullptr && root->scaleFactor() > 0) scale = root->scaleFactor();
        }
        // Screen y grows downwards: pulling up shows later rows.
        SetScrollPosition(scroll_ - d.delta.y / scale);
        onDrag.Invoke(d);
    });
    handler->onEndDrag.Subscribe(*this, [this](const engine::PointerEventData& d) { onEndDrag.Invoke(d); });
}

RectTransform* ListView::Content() {
    if (content_) return content_.get();
    engine::Transform* found = transform().Find("view/content");
    if (found == nullptr) {
        engine::Transform* view = transform().Find("view");
        if (view == nullptr) {
            engine::GameObject& v = world().CreateObject("view", &transform());
            auto& r = v.AddComponent<RectTransform>();
            r.SetAnchorMin({0, 0});
            r.SetAnchorMax({1, 1});
            r.SetSizeDelta({0, 0});
            view = &v.transform();
        }
        found = &world().CreateObject("content", view).transform();
    }
    auto* rect = found->gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) rect = &found->gameObject().AddComponent<RectTransform>();
    // Pinned to the view's top edge with the pivot there, so a greater height extends downwards
    // and a y equal to scroll_ lifts the rows.
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({1, 1});
    rect->SetPivot({0.5f, 1});
    content_ = engine::Handle<RectTransform>(rect);
    return rect;
}

void ListView::AddItemTemplate(const std::string& name, engine::Template rowTemplate) {
    templates_.insert_or_assign(name, std::move(rowTemplate));
}

ListViewItem* ListView::NewListViewItem(const std::string& templateName) {
    auto& pool = pool_[templateName];
    while (!pool.empty()) {
        ListViewItem* item = pool.back().get();
        pool.pop_back();
        // The row may have been destroyed while it was pooled; its handle then gives null and the
        // next one is tried.
        if (item == nullptr) continue;
        item->gameObject().SetActive(true);
        return item;
    }
    auto it = templates_.find(templateName);
    RectTransform* content = Content();
    if (it == templates_.end() || content == nullptr) {
        engine::LogError(gameObject().name() + ": no row template \"" + templateName + "\"");
        return nullptr;
    }
    engine::GameObject& row = engine::Instantiate(world(), it->second, &content->transform());
    auto* item = row.GetComponent<ListViewItem>();
    if (item == nullptr) item = &row.AddComponent<ListViewItem>();
    item->templateName_ = templateName;
    return item;
}

void ListView::Initialize(int itemCount, ItemProvider provider) {
    // Stored first, because setting the count already calls the provider.
    provider_ = std::move(provider);
    SetListItemCount(itemCount, true);
}

void ListView::SetListItemCount(int itemCount, bool resetPosition) {
    itemCount_ = std::max(0, itemCount);
    // Measured heights of the remaining items survive a change of count; added items start
    // unmeasured.
    heights_.resize(static_cast<size_t>(itemCount_), -1.f);
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->first >= itemCount_) {
            if (ListViewItem* item = it->second.get()) Recycle(*item);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    ApplyScroll(resetPosition ? 0 : scroll_);
    Refill(true);
}

float ListView::RowTop(int index) const {
    float top = 0;
    // With a first row of 120, an unmeasured second, default 100 and spacing 10, item 2 starts at
    // 130 + 110 = 240.
    for (int k = 0; k < index && k < itemCount_; ++k) {
        const float h = heights_[static_cast<size_t>(k)];
        top += (h >= 0 ? h : defaultItemHeight) + itemSpacing;
    }
    return top;
}

// RowTop(itemCount_) includes a gap after the last row, taken off here: two items reaching 240
// with spacing 10 give 230.
float ListView::contentHeight() const { return std::max(0.f, RowTop(itemCount_) - (itemCount_ > 0 ? itemSpacing : 0)); }

float ListView::ViewportHeight() const {
    auto* rect = gameObject().GetComponent<RectTransform>();
    return rect != nullptr ? rect->rect().height : 0;
}

void ListView::SetScrollPosition(float position) {
    ApplyScroll(position);
    Refill(false);
}

void ListView::ApplyScroll(float position) {
    // Content shorter than the viewport gives a limit of 0, which keeps the clamp's bounds in
    // order and the list at its top.
    const float most = std::max(0.f, contentHeight() - ViewportHeight());
    scroll_ = std::clamp(position, 0.f, most);
    if (RectTransform* content = Content()) {
        content->SetSizeDelta({0, contentHeight()});
        content->SetAnchoredPosition({0, scroll_});
    }
}

void ListView::Recycle(ListViewItem& item) {
    item.gameObject().SetActive(false);
    item.itemIndex_ = -1;
    pool_[item.templateName_].emplace_back(&item);
}

void ListView::Place(ListViewItem& item) {
    RectTransform& r = item.rect();
    // Read before the anchors change, since a rect's height depends on them. With both y anchors
    // at 1, sizeDelta.y is the height itself.
    const float h = r.rect().height;
    r.SetAnchorMin({0, 1});
    r.SetAnchorMax({1, 1});
    r.SetPivot({0.5f, 1});
    r.SetSizeDelta({0, h});
    r.SetAnchoredPosition({0, -RowTop(item.itemIndex_)});
}

void ListView::Refill(bool askAgain) {
    if (!provider_) return;
    const float viewTop = scroll_, viewBottom = scroll_ + ViewportHeight();
    float top = 0;
    for (int i = 0; i < itemCount_; ++i) {
        float h = heights_[static_cast<size_t>(i)] >= 0 ? heights_[static_cast<size_t>(i)] : defaultItemHeight;
        // Touching an edge doesn't count: with the view from 200 to 500, a row from 100 to 200 is
        // out, and so is one starting at 500.
        const bool inView = top < viewBottom && top + h > viewTop;
        auto found = shown_.find(i);
        ListViewItem* current = found != shown_.end() ? found->second.get() : nullptr;
        if (!inView) {
            if (current != nullptr) Recycle(*current);
            if (found != shown_.end()) shown_.erase(found);
        } else if (current == nullptr || askAgain) {
            // Recycled before the provider runs, so this object is the first its template's pool
            // hands out and can be filled again instead of creating another.
            if (current != nullptr) {
                Recycle(*current);
                shown_.erase(found);
            }
            ListViewItem* item = provider_(*this, i);
            // The provider's end comes before the count's: no more rows.
            if (item == nullptr) break;
            item->itemIndex_ = i;
            if (!item->gameObject().activeSelf()) item->gameObject().SetActive(true);
            shown_[i] = engine::Handle<ListViewItem>(item);
            // The measured height replaces the estimate before the next item's top is summed, so
            // the rows after it are tested against the view at their real place.
            heights_[static_cast<size_t>(i)] = item->height();
            h = item->height();
            Place(*item);
        }
        top += h + itemSpacing;
    }
    if (RectTransform* content = Content()) content->SetSizeDelta({0, contentHeight()});
}

void ListView::RefreshAllShownItem() { Refill(true); }

void ListView::ResetListView() {
    for (auto& [index, item] : shown_)
        if (item) Recycle(*item);
    shown_.clear();
    std::fill(heights_.begin(), heights_.end(), -1.f);
    ApplyScroll(scroll_);
    Refill(true);
}

void ListView::MovePanelToItemIndex(int index, float offset) {
    // An empty list gives index 0. SetScrollPosition clamps the result, so an item near the end
    // may stop below the view's top.
    index = std::clamp(index, 0, std::max(0, itemCount_ - 1));
    SetScrollPosition(RowTop(index) + offset);
}

void ListView::OnItemSizeChanged(int index) {
    if (index < 0 || index >= itemCount_) return;
    if (ListViewItem* item = GetShownItemByItemIndex(index)) heights_[static_cast<size_t>(index)] = item->height();
    for (auto& [i, item] : shown_)
        if (item) Place(*item);
    // The same position again, but clamped to the new total, with rows built or recycled where the
    // change moved them across the view's edges.
    SetScrollPosition(scroll_);
}

ListViewItem* ListView::GetShownItemByItemIndex(int index) const {
    auto it = shown_.find(index);
    return it != shown_.end() ? it->second.get() : nullptr;
}

std::vector<ListViewItem*> ListView::shownItems() const {
    std::vector<ListViewItem*> out;
    for (const auto& [i, item] : shown_)
        if (item) out.push_back(item.get());
    return out;
}

engine::Vec2 ListView::ItemBottomLeftInViewport(const ListViewItem& item) const {
    // An item at 240 with scroll 200 and height 100 has its top 40 below the viewport's edge, so
    // its bottom is at y = -140.
    const float top = RowTop(item.itemIndex_) - scroll_;
    return {0, -(top + item.height())};
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ListViewItem);
KESTOVA_DEFINE_COMPONENT(ListView, Field("defaultItemHeight", &ListView::defaultItemHeight),
                         Field("itemSpacing", &ListView::itemSpacing));

}  // namespace kestova
