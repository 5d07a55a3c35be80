// The offer when the moves run out: more moves and pieces for money, three moves for a video, or give up.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/LevelRoadSeams.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/BaseScene.h"
#include "framework/EconomyConfigs.h"

namespace kestova {

class OutOfMovesScene : public BaseScene, public OutOfMovesStart {
public:
    static constexpr const char* kPrefab = "Scenes/OutOfMovesScene.prefab";
    static constexpr const char* kVideoPrefab = "Scenes/OutOfMovesForVideoScene.prefab";
    using Answer = std::function<void(bool success, const RevivalConfig* revival)>;
    using GoalCounts = std::vector<std::pair<std::string, int>>;

    // The form the adverts code chooses for this attempt; a refused or missing offer answers with none.
    static void Offer(const std::string& title, const GoalCounts& goals, int number, int faildNumber,
                      Answer answer);
    // Pushed on the default stack; without the template the level is given up.
    static OutOfMovesScene* Open(bool video, const std::string& title, const GoalCounts& goals, int number,
                                 Answer answer);
    // The offer for the number of five-move offers taken: none when the list is empty or the entry is
    // refused (a negative price or move count).
    static std::optional<RevivalConfig> OfferFor(int number);

    void OnStart(const std::string& title, const GoalCounts& goals, int number, Answer answer);
    // The start the adverts code gives both forms once it has chosen which to open.
    void OnStart(const std::string& title, const std::vector<ElementConfig>& goals, int step_number,
                 int faild_number, OutOfMovesAction action) override;
    void OnStart(const std::string& title, int number, Answer answer);
    void OnStartInScene(const std::string& title, int number);
    void Buy();
    void Watch();
    void GiveUp();
    bool Offered() const { return revival_.has_value(); }

private:
    // One answer per offer, whichever stage gives it.
    void Reply(bool success, const RevivalConfig* revival);

    std::string prefab_ = kPrefab;
    std::optional<RevivalConfig> revival_;
    int number_ = 0;
    Answer answer_;
    std::shared_ptr<bool> answered_ = std::make_shared<bool>(false);
    bool warning_ = false;
};

KESTOVA_DECLARE_COMPONENT(OutOfMovesScene);

}  // namespace kestova
