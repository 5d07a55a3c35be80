/*
 * Steps effect components (particles, a straight-line mover, lines and two kinds of clip
 * animation) through a small world and compares the outcome with values worked out by hand. Tests
 * that look at drawing build a RenderTestScene and read the batches its null backend received,
 * where one world unit is 100 px; the others use a HeadlessWorld. Sixty frames make one second, so
 * a frame count turns directly into an age or a distance. A component is configured before the
 * frames that should use the settings are run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ArmatureAnimation.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/LinearMover.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkeletonAnimation.h"
#include "tests/engine/render/RenderTestScene.h"

namespace kestova::testing {
namespace {

// Adds one burst of `count` particles at time 0, with a life of 0.5 s and a speed of 2, so a
// particle aged t sits 2 * t from the centre. Setting minimum and maximum equal takes chance out
// of everything but the direction. Callers may override settings afterwards, as long as no frame
// has run yet.
engine::ParticleSystem& AddBurst(RenderTestScene& s, int count, bool looping = false) {
    auto& ps = s.scene.Create("burst").AddComponent<engine::ParticleSystem>();
    ps.duration = 1;
    ps.looping = looping;
    ps.bursts = {{0, count}};
    ps.startLifetimeMin = ps.startLifetimeMax = 0.5f;
    ps.startSpeedMin = ps.startSpeedMax = 2;
    return ps;
}

TEST(ParticleSystem, BurstFliesOutFadesAndDies) {
    RenderTestScene s;
    auto& ps = AddBurst(s, 8);
    s.scene.RunFrames(15);  // 0.25 s
    ASSERT_EQ(ps.particles().size(), 8u);
    // Speed 2 for 0.25 s gives 0.5, whatever the direction.
    for (const auto& p : ps.particles()) EXPECT_NEAR(p.position.Length(), 0.5f, 1e-3f);
    // Fifteen frames have been drawn, yet one batch is expected: drawn() holds the last frame, and
    // the eight particles share a batch.
    ASSERT_EQ(s.nullBackend->drawn().size(), 1u);
    // Half their life gone: half their alpha gone.
    EXPECT_NEAR(s.nullBackend->drawn()[0].vertices[0].color.a, 128, 2);
    // A quad is two triangles, hence six indices for each particle.
    EXPECT_EQ(s.nullBackend->drawn()[0].indices.size(), 8u * 6);

    // 31 frames come to 0.517 s, just past the 0.5 s life but inside the system's 1 s duration.
    // The 30 after that make 61 frames, or 1.017 s, and then the system itself is over.
    s.scene.RunFrames(16);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_TRUE(ps.IsAlive()) << "still within its duration";
    s.scene.RunFrames(30);
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticleSystem, DestroysItselfWhenDoneUnlessLooping) {
    RenderTestScene s;
    auto& oneShot = AddBurst(s, 3);
    oneShot.destroyWhenDone = true;
    // The handle has to be taken while the object exists: once the object has destroyed itself the
    // `oneShot` reference must not be touched, while the handle can still be asked and turns
    // false.
    engine::Handle<engine::GameObject> oneShotObject(&oneShot.gameObject());
    auto& loop = AddBurst(s, 3, true);
    loop.destroyWhenDone = true;
    engine::Handle<engine::GameObject> loopObject(&loop.gameObject());
    // At 1.2 s the one-shot is past both its 1 s duration and its particles' 0.5 s life. The
    // looping system has fired again at 1 s, so it still has living particles.
    s.scene.RunSeconds(1.2);
    EXPECT_FALSE(oneShotObject);
    ASSERT_TRUE(loopObject);
    EXPECT_TRUE(loop.IsAlive());
}

TEST(ParticleSystem, LoopingRepeatsBurstsAndStopClears) {
    RenderTestScene s;
    auto& ps = AddBurst(s, 3, true);
    // A 10 s life outlasts the 2.5 s run, so no particle dies and the total counts the bursts: 3 *
    // 3 = 9.
    ps.startLifetimeMin = ps.startLifetimeMax = 10;
    s.scene.RunSeconds(2.5);
    EXPECT_EQ(ps.particles().size(), 9u);  // bursts at 0, 1 and 2 s
    // Stop() drops the living particles at once; no frame is needed in between.
    ps.Stop();
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, ContinuousEmissionAndSameSeedSameParticles) {
    // Every call builds its own world, so two runs can differ only through the seed.
    auto run = [](uint64_t seed) {
        HeadlessWorld w(seed);
        auto& ps = w.Create("rate").AddComponent<engine::ParticleSystem>();
        ps.duration = 2;
        ps.emissionRate = 30;
        // The shortest life, 2 s, is longer than the 1 s run. Nothing dies, and the count is the
        // emission alone: 30 a second for one second, give or take one at the edge.
        ps.startLifetimeMin = 2;
        ps.startLifetimeMax = 5;
        ps.startSpeedMin = 0.5f;
        ps.startSpeedMax = 1.5f;
        w.RunSeconds(1);
        return ps.particles();
    };
    const auto a = run(7), b = run(7), c = run(8);
    EXPECT_NEAR(static_cast<double>(a.size()), 30, 1);
    ASSERT_EQ(a.size(), b.size());
    // Compared exactly, without a tolerance: an equal seed has to give the same random draws in
    // the same order.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_NE(a.front().position, c.front().position);
}

TEST(ParticleSystem, SimulateJumpsToATime) {
    RenderTestScene s;
    auto& ps = AddBurst(s, 4);
    // No frame runs in this test. After Stop() the system is empty, and Simulate() alone fires the
    // burst at 0 and moves it on by 0.1 s, which puts the particles 2 * 0.1 = 0.2 out.
    ps.playOnAwake = false;
    ps.Stop();
    ps.Simulate(0.1f);
    ASSERT_EQ(ps.particles().size(), 4u);
    EXPECT_NEAR(ps.particles()[0].position.Length(), 0.2f, 1e-3f);
}

TEST(ParticleSystem, RingBirthGravityAndGrowth) {
    RenderTestScene s;
    auto& gather = AddBurst(s, 6);
    // A negative speed points back at the centre. Born 0.8 out and moving for 0.5 s at 1, a
    // particle ends at 0.8 - 0.5 = 0.3.
    gather.startSpeedMin = gather.startSpeedMax = -1;
    gather.shapeRadius = 0.8f;
    gather.startLifetimeMin = gather.startLifetimeMax = 1;
    gather.startSizeMin = gather.startSizeMax = 0.2f;
    // Size goes from 1 to 3 times the start size over the life, so at half life the factor is 2
    // and 0.2 becomes 0.4.
    gather.endSizeScale = 3;
    auto& fall = AddBurst(s, 4);
    fall.startSpeedMin = fall.startSpeedMax = 0;
    fall.startLifetimeMin = fall.startLifetimeMax = 1;
    fall.gravity = {0, -2};
    fall.fadeOut = false;
    s.scene.RunFrames(30);  // 0.5 s

    // Born on the ring and moving inwards at one unit a second: half way to the centre.
    ASSERT_EQ(gather.particles().size(), 6u);
    for (const auto& p : gather.particles()) EXPECT_NEAR(p.position.Length(), 0.3f, 1e-3f);
    // Half their life gone: twice the start size, so 0.4 wide quads (40 px); the others keep 0.1.
    int grown = 0, kept = 0;
    for (const auto& batch : s.nullBackend->drawn()) {
        // Four vertices make a quad, and vertices 0 and 2 lie on opposite sides of it, so their
        // distance in x is the width. The walk covers whatever batches there are, so the test does
        // not depend on how the two systems are batched.
        for (size_t q = 0; q + 3 < batch.vertices.size(); q += 4) {
            const float width = std::abs(batch.vertices[q + 2].x - batch.vertices[q].x);
            grown += std::abs(width - 40) < 0.5f;
            kept += std::abs(width - 10) < 0.5f;
        }
    }
    EXPECT_EQ(grown, 6);
    EXPECT_EQ(kept, 4);
    // Still particles fall under gravity: 0.5 * 2 * 0.5^2 below their start, give or take a step.
    ASSERT_EQ(fall.particles().size(), 4u);
    for (const auto& p : fall.particles()) {
        // Velocity is updated before position, so 30 steps of 1/60 s fall 2 * (1/60)^2 * (30 * 31
        // / 2) = 0.258 rather than the exact 0.25. The tolerance of 0.02 leaves room for that.
        EXPECT_NEAR(p.position.y, -0.25f, 0.02f);
        EXPECT_NEAR(p.velocity.y, -1, 1e-4f);
    }
}

TEST(ParticleSystem, EachStepAgesMovesAndDropsExactlyTheDeadInBirthOrder) {
    HeadlessWorld w(3);
    auto& ps = w.Create("mixed").AddComponent<engine::ParticleSystem>();
    // Long enough that the system stays within its duration for the whole test, leaving particle
    // lifetimes as the only reason for anything to vanish.
    ps.duration = 100;
    ps.bursts = {{0, 20}, {0.02f, 20}};
    ps.startLifetimeMin = 0.05f;
    ps.startLifetimeMax = 0.6f;
    ps.startSpeedMin = 0.5f;
    ps.startSpeedMax = 3;
    ps.startSizeMin = 0.05f;
    ps.startSizeMax = 0.4f;
    ps.gravity = {0.25f, -3};
    // A step of zero length fires the burst at 0 without ageing it, so its 20 particles take the
    // default colour before the colour is changed.
    ps.Advance(0);
    // The second burst in another colour, so a particle packed into a dead one's place shows whether
    // all of it moved.
    ps.startColor = engine::Color{1, 0.25f, 0, 0.5f};
    // Reaches the second burst at 0.02 s. The shortest life is 0.05 s, so none of the first 20 has
    // died and 40 are expected.
    ps.Advance(0.02f);
    ASSERT_EQ(ps.particles().size(), 40u);
    // Steps of varying length, so each one kills a different, scattered set of particles.
    const float steps[] = {1.f / 60, 0.1f, 1.f / 30, 0.2f, 1.f / 60, 0.3f};
    for (const float dt : steps) {
        // The expected list is worked out from the state before the step, in the same order as the
        // system must use: age, drop, velocity, position. The floats are compared exactly below,
        // so moving a particle before speeding it up would fail here.
        std::vector<engine::ParticleSystem::Particle> expected;
        for (engine::ParticleSystem::Particle p : ps.particles()) {
            p.age += dt;
            // A particle whose age equals its lifetime is already dead, and a dead one is dropped
            // before it moves.
            if (p.age >= p.lifetime) continue;
            p.velocity += ps.gravity * dt;
            p.position += p.velocity * dt;
            expected.push_back(p);
        }
        ps.Advance(dt);
        // An ASSERT, because the loop below indexes both lists by the same i. Matching by index is
        // also what checks that survivors keep their birth order.
        ASSERT_EQ(ps.particles().size(), expected.size()) << "step " << dt;
        for (size_t i = 0; i < expected.size(); ++i) {
            const auto& got = ps.particles()[i];
            EXPECT_EQ(got.age, expected[i].age) << i;
            EXPECT_EQ(got.lifetime, expected[i].lifetime) << i;
            EXPECT_EQ(got.velocity, expected[i].velocity) << i;
            EXPECT_EQ(got.position, expected[i].position) << i;
            EXPECT_EQ(got.size, expected[i].size) << i;
            EXPECT_EQ(got.color, expected[i].color) << i;
        }
    }
    EXPECT_TRUE(ps.particles().empty()) << "all lifetimes are under the 0.67 s stepped";
}

TEST(ParticleSystem, WorldSpaceParticlesStayBehindAMovingEmitter) {
    HeadlessWorld w;
    auto& emitter = w.Create("trail");
    emitter.transform().SetLocalScale({2, 2, 1});
    auto& ps = emitter.AddComponent<engine::ParticleSystem>();
    ps.worldSpace = true;
    ps.bursts = {{0, 1}};
    ps.startSpeedMin = ps.startSpeedMax = 0;
    ps.startSizeMin = ps.startSizeMax = 0.1f;
    // A child of the emitter with the default local space, to compare with the world-space system
    // under the same movement.
    auto& local = w.Create("local", emitter).AddComponent<engine::ParticleSystem>();
    local.bursts = {{0, 1}};
    local.startSpeedMin = local.startSpeedMax = 0;
    // The first step fires both bursts while the emitter is still at the origin; only then is it
    // moved to (3, 1).
    w.Step();
    emitter.transform().SetPosition({3, 1, 0});
    w.Step();
    ASSERT_EQ(ps.particles().size(), 1u);
    EXPECT_EQ(ps.particles()[0].position, (engine::Vec2{0, 0})) << "stays where it was born";
    // The start size 0.1 times the emitter's scale of 2.
    EXPECT_FLOAT_EQ(ps.particles()[0].size, 0.2f) << "takes the object's scale at birth";
    ASSERT_EQ(local.particles().size(), 1u);
    // This position is in the object's own space, so it stays at zero although the object has
    // moved.
    EXPECT_EQ(local.particles()[0].position, (engine::Vec2{0, 0})) << "a local particle rides along";
}

TEST(LinearMover, TravelsAlongItsOwnNegativeXAfterItsDelay) {
    struct Case {
        float turn;
        engine::Vec3 heading;
    };
    // The velocity points along the rocket's own negative x, so the turn decides the heading:
    // turned by 90 degrees, (-1, 0) becomes (0, -1).
    for (const Case& c :
         {Case{0, {-1, 0, 0}}, Case{90, {0, -1, 0}}, Case{180, {1, 0, 0}}, Case{270, {0, 1, 0}}}) {
        HeadlessWorld w;
        auto& parent = w.Create("board");
        parent.transform().SetLocalScale({0.5f, 0.5f, 1});
        auto& rocket = w.Create("rocket", parent);
        rocket.transform().SetLocalPosition({1, 2, 0});
        rocket.transform().SetLocalEulerAngles({0, 0, c.turn});
        auto& mover = rocket.AddComponent<engine::LinearMover>();
        mover.velocity = {-22, 0, 0};
        mover.startDelay = 0.2f;
        // Exactly the delay, 12 frames. At speed 22 one frame covers 0.37 units, so starting a
        // single frame early would be noticed here.
        w.RunSeconds(0.2);
        EXPECT_NEAR((rocket.transform().localPosition() - engine::Vec3{1, 2, 0}).Length(), 0, 1e-3f)
            << c.turn;
        w.RunSeconds(0.5);
        // 11 units of the parent's space, whatever the parent's scale.
        const engine::Vec3 moved = rocket.transform().localPosition() - engine::Vec3{1, 2, 0};
        // 22 * 0.5 s = 11. The tolerance is far below one frame's 0.37, so the delay has to end on
        // the right frame as well.
        EXPECT_NEAR((moved - c.heading * 11).Length(), 0, 0.02f) << c.turn;
    }
}

TEST(LineRenderer, PointsFollowTheObjectWhenLocal) {
    RenderTestScene s;
    auto& lineObject = s.scene.Create("line");
    lineObject.transform().SetPosition({0.5f, 0, 0});
    auto& line = lineObject.AddComponent<engine::LineRenderer>();
    line.useWorldSpace = false;
    // Point 0 is never set and stays at the object's origin; only point 1 is given below.
    line.SetPositionCount(2);
    line.startWidth = line.endWidth = 0.2f;
    line.SetPosition(1, {0, 0.5f, 0});
    {
        engine::ScopedLogCapture log;
        // With two points the valid indices are 0 and 1. Index 2 is refused with an error and must
        // not lengthen the line: the four vertices checked below are a single segment.
        line.SetPosition(2, {1, 1, 1});
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "out of range"));
    }
    s.scene.Step();
    ASSERT_EQ(s.nullBackend->drawn().size(), 1u);
    const auto& v = s.nullBackend->drawn()[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    // From (0.5, 0) up to (0.5, 0.5): 150 px across, 100 down to 50 px, 20 px wide.
    EXPECT_FLOAT_EQ(v[0].x, 140);
    EXPECT_FLOAT_EQ(v[0].y, 100);
    EXPECT_FLOAT_EQ(v[1].x, 140);
    EXPECT_FLOAT_EQ(v[1].y, 50);
    EXPECT_FLOAT_EQ(v[2].x, 160);
}

TEST(SkeletonAnimation, PlaysOnceOrLoopsOnTrackZero) {
    RenderTestScene s;
    auto& anim = s.scene.Create("figure").AddComponent<engine::SkeletonAnimation>();
    anim.clips = {{"play", 1.0f, {}, 1}, {"idle", 0.5f, {}, 1}};
    std::vector<std::string> completed;
    auto sub = anim.onComplete.Subscribe([&](const std::string& name) { completed.push_back(name); });
    EXPECT_FLOAT_EQ(anim.ClipLength("play"), 1.0f);

    ASSERT_TRUE(anim.SetAnimation(0, "play", false));
    // 59 frames stop one short of the clip's 1 s, so the 60th is the one that must report
    // completion.
    s.scene.RunFrames(59);
    EXPECT_TRUE(completed.empty());
    s.scene.RunFrames(1);
    EXPECT_EQ(completed, std::vector<std::string>{"play"});
    EXPECT_FALSE(anim.isPlaying());

    completed.clear();
    anim.SetAnimation(0, "idle", true);
    s.scene.RunSeconds(2);
    // A looping clip reports completion after every pass: 2 s of a 0.5 s clip gives 4.
    EXPECT_EQ(completed.size(), 4u);
    EXPECT_TRUE(anim.isPlaying());

    engine::ScopedLogCapture log;
    // An unknown clip and a track other than 0 are both refused, and a refusal leaves the running
    // clip alone: "idle" is still current afterwards.
    EXPECT_FALSE(anim.SetAnimation(0, "missing", false));
    EXPECT_FALSE(anim.SetAnimation(1, "idle", false));
    EXPECT_FLOAT_EQ(anim.ClipLength("missing"), 0);
    EXPECT_TRUE(log.Contains("missing"));
    EXPECT_EQ(anim.currentClip(), "idle");
}

TEST(ArmatureAnimation, PlaysNTimesThenCallsBack) {
    RenderTestScene s;
    auto& anim = s.scene.Create("curtain").AddComponent<engine::ArmatureAnimation>();
    anim.clips = {{"Down", 0.5f, {}, 2}, {"Up", 0.25f, {}, 0}};
    int loops = 0, done = 0;
    auto a = anim.onLoopComplete.Subscribe([&](const std::string&) { ++loops; });
    auto b = anim.onComplete.Subscribe([&](const std::string&) { ++done; });

    struct Case {
        const char* clip;
        int playTimes;
        float total;
    };
    // A count of -1 falls back on the clip's own last field, so "Down" lasts 2 * 0.5 = 1 s. A
    // count of 0 means endless play, which has no length and gives 0.
    for (const Case& c :
         {Case{"Down", 3, 1.5f}, Case{"Down", -1, 1.0f}, Case{"Up", 0, 0.f}, Case{"Up", 4, 1.f}}) {
        EXPECT_FLOAT_EQ(anim.TotalTime(c.clip, c.playTimes), c.total) << c.clip << " " << c.playTimes;
    }

    anim.Play("Down", 3);
    // One frame short of three passes. The passes ending at 0.5 s and 1 s have been reported, the
    // third has not.
    s.scene.RunSeconds(1.5 - 1.0 / 60);
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(done, 0);
    s.scene.Step();
    // The last pass reports both the end of a loop and the end of the whole play, in the same
    // frame.
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(done, 1);

    anim.Play("Up", 0);
    s.scene.RunSeconds(3);
    EXPECT_EQ(done, 1) << "endless play never completes";
    EXPECT_TRUE(anim.isPlaying());
}

TEST(ArmatureAnimation, DrawsTheClipFrameOrTheTintedSprite) {
    RenderTestScene s;
    auto& anim = s.scene.Create("seagull").AddComponent<engine::ArmatureAnimation>();
    auto first = SolidSprite(10, 10), second = SolidSprite(10, 10);
    anim.sprite.asset = SolidSprite(10, 10);
    anim.color = {1, 0, 0, 1};
    anim.clips = {{"fly", 1.0f, {{"", first}, {"", second}}, 0}};
    // Nothing is playing yet, so the plain sprite is drawn, with the colour as its vertex tint.
    s.scene.Step();
    ASSERT_EQ(s.nullBackend->drawn().size(), 1u);
    EXPECT_EQ(s.nullBackend->drawn()[0].texture, s.render->Resolve(anim.sprite->texture));
    EXPECT_EQ(s.nullBackend->drawn()[0].vertices[0].color, (engine::Rgba8{255, 0, 0, 255}));

    anim.Play("fly");
    // Two frames share the 1 s clip, half a second each. 15 frames reach 0.25 s, inside the first;
    // 30 more reach 0.75 s, inside the second.
    s.scene.RunFrames(15);
    EXPECT_EQ(s.nullBackend->drawn()[0].texture, s.render->Resolve(first->texture));
    s.scene.RunFrames(30);
    EXPECT_EQ(s.nullBackend->drawn()[0].texture, s.render->Resolve(second->texture));
}

}  // namespace
}  // namespace kestova::testing
