/*
 * Sorts the cells lined up with a main cell into special shapes and picks the cells to clear. The
 * shape tests count list sizes, plus one for the main cell in a run, and beyond a plain run of
 * three they need a composite cell among the cells they look at. ClearedParts turns those answers
 * into lists, which VisitGrids walks without repeats for the other methods.
 */
#include "board/model/MatchPoint.h"

#include <algorithm>

#include "board/model/BaseGrid.h"

namespace kestova {
namespace {
bool Hosts(const engine::Handle<BaseGrid>& cell) {
    return cell && cell->IsComposite();
}
}  // namespace

bool MatchPoint::HostAmong(std::initializer_list<const Cells*> lists) const {
    if (Hosts(MainGrid)) return true;
    for (const Cells* list : lists) {
        if (std::any_of(list->begin(), list->end(), Hosts)) return true;
    }
    return false;
}

bool MatchPoint::IsMatch() const {
    return Horizontal() >= 3 || Vertical() >= 3 || IsFlyBomb();
}

bool MatchPoint::IsColorBomb() const {
    // Only the main cell or the long line itself can supply the composite cell; one in the
    // crossing row does not count.
    if (Vertical() >= 5 && HostAmong({&Tops, &Downs})) return true;
    return Horizontal() >= 5 && HostAmong({&Lefts, &Rights});
}

bool MatchPoint::IsBigBomb() const {
    return Vertical() >= 3 && Horizontal() >= 3 && HostAmong({&Lefts, &Rights, &Tops, &Downs});
}

bool MatchPoint::IsHorizontalBomb() const {
    return Horizontal() >= 4 && HostAmong({&Lefts, &Rights});
}

bool MatchPoint::IsVerticalBomb() const {
    return Vertical() >= 4 && HostAmong({&Tops, &Downs});
}

bool MatchPoint::IsFlyBomb() const {
    for (const Cells* square : {&TopLefts, &TopRights, &DownLefts, &DownRights}) {
        if (square->size() == 3 && HostAmong({square})) return true;
    }
    return false;
}

bool MatchPoint::IsRunBomb() const {
    return IsColorBomb() || IsBigBomb() || IsHorizontalBomb() || IsVerticalBomb();
}

MatchPoint::Parts MatchPoint::ClearedParts() const {
    Parts parts;
    auto add = [&](const Cells& list) { parts.lists[parts.count++] = &list; };
    if (Vertical() >= 3) {
        add(Tops);
        add(Downs);
    }
    if (Horizontal() >= 3) {
        add(Lefts);
        add(Rights);
    }
    // A run shape leaves the squares out. Otherwise a run and a square can both list the same
    // cell, which is why VisitGrids needs SeenBefore.
    if (IsRunBomb()) return parts;
    for (const Cells* square : {&TopLefts, &TopRights, &DownLefts, &DownRights}) {
        if (square->size() == 3) add(*square);
    }
    return parts;
}

bool MatchPoint::SeenBefore(const Parts& parts, std::size_t list, std::size_t index, const BaseGrid* cell) {
    // A shape holds a few cells: a scan of those before costs less than a list to look them up in.
    for (std::size_t l = 0; l <= list; ++l) {
        const Cells& cells = *parts.lists[l];
        // In the cell's own list only the entries before it count, or it would find itself and
        // never be visited.
        const std::size_t end = l == list ? index : cells.size();
        for (std::size_t i = 0; i < end; ++i) {
            if (cells[i].get() == cell) return true;
        }
    }
    return false;
}

std::vector<BaseGrid*> MatchPoint::GetGrids() const {
    std::vector<BaseGrid*> out;
    VisitGrids([&](BaseGrid* cell) { out.push_back(cell); });
    return out;
}

std::vector<BaseGrid*> MatchPoint::GetAllGrids() const {
    std::vector<BaseGrid*> out;
    BaseGrid* main = MainGrid.get();
    if (main) out.push_back(main);
    VisitGrids([&](BaseGrid* cell) {
        if (cell != main) out.push_back(cell);
    });
    return out;
}

int MatchPoint::OrderIndex() const {
    BaseGrid* main = MainGrid.get();
    int n = main ? 1 : 0;
    VisitGrids([&](BaseGrid* cell) { n += cell != main ? 1 : 0; });
    // Strongest first, since a line of five also passes the test for four. Two cells above and two
    // below with a composite among them give 5005; a plain three gives 3.
    if (IsColorBomb()) return 5000 + n;
    if (IsBigBomb()) return 4000 + n;
    if (IsHorizontalBomb()) return 3000 + n;
    if (IsVerticalBomb()) return 2000 + n;
    if (IsFlyBomb()) return 1000 + n;
    return n;
}

bool MatchPoint::IsAnimation() const {
    auto busy = [](const BaseGrid* cell) { return cell->IsAnimation(AnimationStyle::ProhibitMatchable); };
    BaseGrid* main = MainGrid.get();
    bool any = main && busy(main);
    VisitGrids([&](BaseGrid* cell) { any = any || (cell != main && busy(cell)); });
    return any;
}

void MatchPoint::RemoveAnimation() {
    // The main cell stays even when busy. A square that loses a cell no longer has size 3, so the
    // shape tests can answer differently afterwards.
    for (Cells* list : {&Tops, &Downs, &Lefts, &Rights, &TopLefts, &TopRights, &DownLefts, &DownRights}) {
        list->EraseIf([](const engine::Handle<BaseGrid>& cell) {
            return !cell || cell->IsAnimation(AnimationStyle::ProhibitMatchable);
        });
    }
}

}  // namespace kestova
