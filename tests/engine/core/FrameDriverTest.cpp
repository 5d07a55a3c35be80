#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FrameDriver.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::testing {
namespace {

// The window's driver on a clock the test moves: frame work advances it, and so does the driver's wait.
struct PacedDriver {
    HeadlessWorld scene;
    double now = 100;
    std::vector<double> waits;
    engine::RealTimeDriver driver{scene.world(), 1.0f / 3.0f, [this] { return now; }};

    explicit PacedDriver(double cap) {
        driver.CapRate(cap, [this](double seconds) {
            waits.push_back(seconds);
            now += seconds;
        });
    }
};

TEST(FrameDriver, ACappedDriverWaitsOutTheRestOfTheFrame) {
    constexpr double kFrame = 1.0 / 60.0;
    struct Case {
        const char* name;
        double cap;
        double work;  // seconds each frame takes before the next tick
        double wait;  // expected wait before the next step, 0 for none
        double step;  // expected delta the world is stepped by
    };
    const Case cases[] = {
        {"quick frames wait", kFrame, 0.004, kFrame - 0.004, kFrame},
        {"free frames wait a whole frame", kFrame, 0, kFrame, kFrame},
        {"slow frames do not wait", kFrame, 0.025, 0, 0.025},
        {"no cap runs flat out", 0, 0.004, 0, 0.004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacedDriver paced(c.cap);
        for (int frame = 0; frame < 3; ++frame) {
            paced.now += c.work;
            const size_t waitsBefore = paced.waits.size();
            EXPECT_NEAR(paced.driver.Tick(), c.step, 1e-6);
            if (c.wait > 0) {
                ASSERT_EQ(paced.waits.size(), waitsBefore + 1);
                EXPECT_NEAR(paced.waits.back(), c.wait, 1e-9);
            } else {
                EXPECT_EQ(paced.waits.size(), waitsBefore);
            }
        }
        EXPECT_EQ(paced.scene.time().frameCount, 3);
    }
}

}  // namespace
}  // namespace kestova::testing
