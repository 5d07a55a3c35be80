// A 2 x 2 machine that charges on each clearing pass beside it and shoots a cola into a spawn cell every
// fourth.
#pragma once

#include <string>
#include <vector>
#include "engine/core/ComponentRegistry.h"

#include "board/model/BaseElement.h"
#include "engine/core/Routine.h"

namespace kestova {

class BaseGrid;

class ColaMachine : public BaseElement {
public:
    // Charges since the last cola, 0 to 4.
    int logic_number = 0;
    // Set once the last cola is made; the machine then ignores every hit.
    bool isCollecting = false;
    // The clearing passes already counted.
    std::vector<std::string> step_identifiers;

    bool IsShuffleable() const override { return false; }
    bool IsDropable() const override { return false; }
    bool IsMoveable() const override { return false; }
    bool IsGrasslandable() const override { return false; }
    bool IsMultilayer() const override { return Life() > 1; }
    bool IsObstacle() const override { return true; }
    bool IsCoverAvailable() const override { return false; }
    bool EatMatch() const override { return true; }

    // Lamps for the lives left and the charge gauge.
    void SetLife(int life) override;
    bool Matched(const std::string& step_identifier, const std::string& style) override;
    void EdgeMatched(const std::string& step_identifier, bool isBomb) override;

    // The spawn cell a new cola goes to, or none.
    BaseGrid* ChooseTarget() const;

private:
    engine::Routine UpdateLight();
    void ShootCola(BaseGrid& target, const std::string& step_identifier);
    void Leave();
    engine::Transform* Spout() const;
};

KESTOVA_DECLARE_COMPONENT(ColaMachine);

}  // namespace kestova
