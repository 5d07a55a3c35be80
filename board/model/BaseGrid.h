// One square of the board: its element, its overlays, its record from the level file and its rule answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/model/BaseElement.h"
#include "board/model/BaseExtra.h"
#include "board/model/GridConfig.h"
#include "board/model/SlotSprite.h"
#include "board/model/TimedNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/Point.h"

namespace kestova {

class BoardServices;

class BaseGrid : public SlotSprite {
public:
    // Set by the board while a special piece forms here; such a cell is not empty.
    bool IsCompositing = false;
    // The hidden spawner one row above a spawn cell.
    engine::Handle<BaseGrid> CreatorGrid;
    engine::Handle<BaseElement> Element;
    engine::Handle<kestova::BoardServices> BoardSprite;
    bool IsPortalOut = false;
    bool IsPortalIn = false;
    // Shared with the cell's spawner and with the level record.
    std::shared_ptr<GridConfig> Config;
    bool IsGrasslandGrid = false;
    kestova::Point Point;

    bool IsAnimation() const override;
    bool IsAnimation(AnimationStyle style) const override;
    void UpdateLayer(int sortingOrder) override;

    virtual bool IsStorageable() const { return true; }
    virtual bool IsThrough() const { return false; }
    virtual bool IsObliqueDrop() const { return true; }
    virtual bool IsCreator() const { return Config && Config->isCreator; }
    // Not virtual: the gravity sweep asks it of every cell each frame.
    bool IsEmpty() const { return alwaysEmpty_ || (!IsCompositing && !Element); }
    virtual bool IsShuffleable() const;
    virtual bool IsDragable() const;
    virtual bool IsDropable() const;
    virtual bool IsCoverAvailable() const = 0;
    virtual bool IsGrasslandable() const { return true; }
    virtual bool IsMatch(const BaseGrid& other) const;
    virtual bool IsMatchable() const { return true; }
    virtual bool IsBomb() const { return Element && Element->IsBomb(); }
    virtual bool IsColorBomb() const { return Element && Element->IsColorBomb(); }

    // Builds the cell from its record: tag, overlays, starting piece, portal flags, spawner.
    void Init(kestova::BoardServices& board, std::shared_ptr<GridConfig> config, kestova::Point point);
    // Attaches a placeholder cell the board made where the level has none.
    void SetParent(kestova::BoardServices& board, kestova::Point point);
    // Stores the element (destroying the old one first when `unload`); the element learns its cell.
    void UpdateElement(BaseElement* element, bool unload);
    // Spawns a new element from its name at a world position, optionally carrying one overlay.
    void UpdateElement(engine::Vec3 position, const std::string& element, const std::string& extra);

    bool IsMatchByColorBomb() const { return Element && Element->IsMatchByColorBomb(); }
    // Whether the piece and its overlays let it match at all; without that it matches no cell.
    bool IsPieceMatchable() const;
    bool IsComposite() const;
    bool IsDirectionLock(LockDirection direction) const;
    bool HasCollectElement() const;
    std::vector<BaseGrid*> GetEdgeGrids() const;

    void AppendLock(float seconds);
    bool IsLocked() const;

    void GrasslandGrid(bool isGrasslandable);

    // Hits; each answers whether an overlay or the element absorbed it.
    bool DestoryExtra();
    bool DestoryElementExtra();
    bool EdgeMatched(const std::string& step_identifier, bool isBomb);

    // Overlays of kind T on the cell, then on its element.
    template <class T>
    std::vector<T*> GetExtras() const {
        std::vector<T*> out;
        CollectExtras<T>(*this, out);
        if (Element) CollectExtras<T>(*Element, out);
        return out;
    }
    template <class T>
    T* GetExtra() const {
        T* found = nullptr;
        VisitExtras<T>([&](T& extra) {
            found = &extra;
            return false;
        });
        return found;
    }
    // Overlays of kind T as GetExtras orders them, in place, until `visit` returns false.
    template <class T, class F>
    bool VisitExtras(F&& visit) const {
        auto each = [&](BaseExtra& extra) {
            auto* t = dynamic_cast<T*>(&extra);
            return !t || visit(*t);
        };
        return VisitLiveExtras(each) && (!Element || Element->VisitLiveExtras(each));
    }
    template <class T>
    bool HasExtra() const {
        return GetExtra<T>() != nullptr;
    }

protected:
    // Set by a kind of cell that never holds a piece.
    bool alwaysEmpty_ = false;

private:
    template <class T>
    static void CollectExtras(const SlotSprite& slot, std::vector<T*>& out) {
        slot.VisitLiveExtras([&](BaseExtra& extra) {
            if (auto* t = dynamic_cast<T*>(&extra)) out.push_back(t);
            return true;
        });
    }
    BaseExtra* MakeExtra(const std::string& name, SlotSprite& carrier, const std::string& tag);

    std::vector<std::string> locks;
    mutable TimedNames lockTimers_;
};

}  // namespace kestova
