/*
 * Plays a small random game for ten seconds and compares complete text traces between runs, so
 * that a dependence on anything but the seed shows up as a differing line. Play builds a new world
 * for each call; its spawners create pieces, and each piece runs a routine that waits, logs and
 * destroys its own object. Pieces and spawners write to one shared Log, so the order of events is
 * compared along with their content.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/World.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;
using kestova::testing::HeadlessWorld;

namespace {

// A miniature game: spawners drop pieces at random, pieces wait a random time and pop, and a visual
// shaker draws from the visual stream only. Everything that happens goes into the trace.
struct Log {
    std::ostringstream out;
    void Add(const World& w, const std::string& what) { out << w.time().frameCount << ':' << what << '\n'; }
};

class Piece : public Component {
public:
    Log* log = nullptr;
    int colour = 0;
    void Start() override { StartRoutine(Life()); }
    Routine Life() {
        co_await WaitForSeconds{world().random().Range(0.05f, 0.5f)};
        // The GUID comes from the play stream, so two pops that swap places change the trace and
        // shift the later draws as well.
        log->Add(world(), "pop " + gameObject().name() + " " + std::to_string(colour) + " " +
                              world().random().NewGuid());
        world().Destroy(gameObject());
    }
};

class Shaker : public Component {
public:
    bool draw = true;
    void Update() override {
        if (draw) transform().SetLocalPosition({world().visualRandom().Range(-1.f, 1.f), 0, 0});
    }
};

class ReplaySpawner : public Component {
public:
    Log* log = nullptr;
    int next = 0;
    void Update() override {
        // A frame without a spawn still uses up one draw; a spawn happens with a chance of one in
        // four.
        if (world().random().Range(0, 4) != 0) return;
        auto& go = world().CreateObject("piece" + std::to_string(next++), &transform());
        auto& p = go.AddComponent<Piece>();
        // These fields are set after the component exists, which is soon enough because Life reads
        // them only after its first wait.
        p.log = log;
        p.colour = world().random().Range(0, 6);
        log->Add(world(), "spawn " + go.name() + " " + std::to_string(p.colour));
    }
};

std::string Play(uint64_t seed, bool drawVisuals) {
    HeadlessWorld h(seed);
    Log log;
    for (int i = 0; i < 3; ++i) {
        auto& s = h.Create("spawner" + std::to_string(i)).AddComponent<ReplaySpawner>();
        s.log = &log;
        h.Create("fx" + std::to_string(i)).AddComponent<Shaker>().draw = drawVisuals;
    }
    h.RunSeconds(10);
    // The closing count catches a difference in leftover objects that no pop or spawn line would
    // show.
    log.Add(h.world(), "live " + std::to_string(h.world().objectCount()));
    return log.out.str();
}

TEST(ReplayTest, SameSeedGivesTheSameTrace) {
    std::string first = Play(2024, true);
    // Two empty traces would be equal as well, so the run must first prove that plenty happened.
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 100);
    EXPECT_EQ(first, Play(2024, true));
    EXPECT_EQ(first, Play(2024, false));  // visuals never change a game
    EXPECT_NE(first, Play(2025, true));
}

}  // namespace
