/*
 * Builds a level from letter rows, opens it in the scene and steps frames until play starts. The
 * other helpers then report moves and collected pieces in the board's place, so Open has to come
 * first.
 */
#include "tests/board/boosters/RulesFixture.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "board/model/EngineRandom.h"

namespace kestova::test {

BoardSprite& RulesFixture::Open(const std::string& mode, int budget, const std::string& goals,
                                const std::vector<std::string>& rows) {
    nlohmann::json targets = nlohmann::json::array();
    std::istringstream list(goals);
    for (std::string item; std::getline(list, item, ',');) {
        // "Apple:2,Book:1" gives two targets with weights 2 and 1; an empty string gives none.
        auto colon = item.find(':');
        targets.push_back(
            {{"prefabName", item.substr(0, colon)}, {"weight", std::stoi(item.substr(colon + 1))}});
    }
    nlohmann::json more = {{"Mode", mode}, {"ModeVaule", budget}, {"targets", targets}};
    std::optional<LevelConfig> file =
        LevelConfig::FromJson(BoardFixture::LevelText(rows, 1, 1, more.dump()), "test");
    LevelConfig copy = file->Clone();
    EngineRandom random(base.world().random());
    copy.RandomElements(random);
    board = scene->Play(std::move(copy));
    // Gives up after 1800 frames, so a level that never starts cannot hang the test.
    for (int frame = 0; frame < 60 * 30 && !scene->IsRunning(); ++frame) base.headless.Step();
    return *board;
}

void RulesFixture::Move() {
    scene->UseStep();
    board->OnStartSwapChanged();
}

bool RulesFixture::Collect(const std::string& name, float flight) {
    engine::Vec3 position;
    GoalLogic* goals = scene->OverLogic();
    // A refused piece returns here, before any flight time or counter update.
    if (!goals->LogicCollect(name + "(Clone)", position)) return false;
    if (flight > 0) RunSeconds(flight);
    goals->UICollect(name + "(Clone)");
    return true;
}

}  // namespace kestova::test
