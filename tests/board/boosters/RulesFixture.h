// Test fixture: small levels played under their real level rules through the stand-in level screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level/PlayHost.h"
#include "tests/board/engine/BoardFixture.h"

namespace kestova::test {

// The rules' level screen with a settled test a test can drive.
class RulesScene : public PlayHost {
public:
    using PlayHost::PlayHost;
    // Decides the settled test when set; given whether open matches count.
    std::function<bool(bool withMatches)> settled;
    std::vector<std::string> sounds;

    bool IsStepCompleted(BoardSprite& board, bool withMatches) override {
        if (settled) return settled(withMatches);
        return PlayHost::IsStepCompleted(board, withMatches);
    }
    void PlaySound(std::string_view clip) override { sounds.emplace_back(clip); }
};

class RulesFixture {
public:
    RulesFixture() : scene(std::make_unique<RulesScene>(base.world())) {}
    ~RulesFixture() { scene.reset(); }

    BoardFixture base;
    std::unique_ptr<RulesScene> scene;
    BoardSprite* board = nullptr;

    // Opens a level of the given mode, budget and goals ("Apple:2,Book:1") and runs the intro pan.
    BoardSprite& Open(const std::string& mode, int budget, const std::string& goals,
                      const std::vector<std::string>& rows = {"A B C", "B C A", "C A B"});
    void RunFrames(int n) { base.headless.RunFrames(n); }
    void RunSeconds(float t) { base.headless.RunSeconds(t); }
    // A move as the board reports it.
    void Move();
    // A goal piece leaving the board and, `flight` seconds later, arriving at its counter.
    bool Collect(const std::string& name, float flight = 0);
    BaseOverLogic& Rules() const { return *scene->Rules(); }
};

}  // namespace kestova::test
