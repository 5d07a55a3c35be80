// A board piece with a life count, a free-form tag, a drawing order and the hit hooks.
#pragma once

#include <string>

#include "board/model/AnimationSprite.h"

namespace kestova {

class CandySprite : public AnimationSprite {
public:
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    int Life() const { return life_; }
    const std::string& Tag() const { return tag_; }

    virtual void SetLife(int life) { life_ = life; }
    virtual void SetTag(const std::string& tag) { tag_ = tag; }
    // A piece that eats a hit keeps it from going further down its cell.
    virtual bool EatMatch() const { return false; }
    // A piece that blocks stops a booster's sweep at its cell.
    virtual bool BlockMatch() const { return false; }
    virtual void UpdateLayer(int sortingOrder) { sortingOrder_ = sortingOrder; }

    // The piece factory delivers the tag as the message "SetTag".
    void OnMessage(std::string_view name, const std::any& arg) override;

private:
    int sortingOrder_ = 0;
    int life_ = 0;
    std::string tag_;
};

}  // namespace kestova
