#include "board/model/MatchPoint.h"

#include <algorithm>

#include "board/model/BaseGrid.h"

namespace kestova {
namespace {
void AppendUnique(std::vector<BaseGrid*>& out, BaseGrid* cell) {
    if (cell && std::find(out.begin(), out.end(), cell) == out.end()) out.push_back(cell);
}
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

std::vector<BaseGrid*> MatchPoint::GetGrids() const {
    std::vector<BaseGrid*> out;
    auto add = [&](const Cells& list) {
        for (const auto& cell : list) AppendUnique(out, cell.get());
    };
    if (Vertical() >= 3) {
        add(Tops);
        add(Downs);
    }
    if (Horizontal() >= 3) {
        add(Lefts);
        add(Rights);
    }
    if (IsRunBomb()) return out;
    for (const Cells* square : {&TopLefts, &TopRights, &DownLefts, &DownRights}) {
        if (square->size() == 3) add(*square);
    }
    return out;
}

std::vector<BaseGrid*> MatchPoint::GetAllGrids() const {
    std::vector<BaseGrid*> out;
    AppendUnique(out, MainGrid.get());
    for (BaseGrid* cell : GetGrids()) AppendUnique(out, cell);
    return out;
}

int MatchPoint::OrderIndex() const {
    int n = int(GetAllGrids().size());
    if (IsColorBomb()) return 5000 + n;
    if (IsBigBomb()) return 4000 + n;
    if (IsHorizontalBomb()) return 3000 + n;
    if (IsVerticalBomb()) return 2000 + n;
    if (IsFlyBomb()) return 1000 + n;
    return n;
}

bool MatchPoint::IsAnimation() const {
    auto cells = GetAllGrids();
    return std::any_of(cells.begin(), cells.end(),
                       [](BaseGrid* cell) { return cell->IsAnimation(AnimationStyle::ProhibitMatchable); });
}

void MatchPoint::RemoveAnimation() {
    for (Cells* list : {&Tops, &Downs, &Lefts, &Rights, &TopLefts, &TopRights, &DownLefts, &DownRights}) {
        list->EraseIf([](const engine::Handle<BaseGrid>& cell) {
            return !cell || cell->IsAnimation(AnimationStyle::ProhibitMatchable);
        });
    }
}

}  // namespace kestova
