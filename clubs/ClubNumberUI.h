// The badge on a club button: shown while another member has an open ask the player has not given to.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "protocol/Club.h"

namespace kestova {

class ClubNumberUI : public engine::Component {
public:
    engine::Vec2 localPosition;

    void UpdateNumberUI();
    // The shared list of asks that still call for the player; none until the first list arrives.
    static std::optional<std::vector<Zandrell::ProtoData::Club::AskForHelp>>& Helpers();
    static void ResetForTests() { Helpers().reset(); }

protected:
    void Awake() override;
};

KESTOVA_DECLARE_COMPONENT(ClubNumberUI);

}  // namespace kestova
