/*
 * Runs particles on the CPU and turns the living ones into quads for the render queue. Update
 * passes each frame's delta to Advance, which first ages, moves and packs the particles already
 * there, then fires due bursts and continuous emission through Emit. Play resets the clock, the
 * burst index and the fractional carry that Advance relies on, so a restart goes through Stop and
 * then Play, as Simulate does. Collect only reads the particles, and works out fade and size from
 * age at draw time.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
// Effect templates combine particles with movers and lines: including these keeps their template
// types registered wherever particle systems are.
#include "engine/render/LineRenderer.h"
#include "engine/render/LinearMover.h"

namespace engine {

bool FieldCodec<ParticleSystem::Burst>::Read(const nlohmann::json& j, ParticleSystem::Burst& out,
                                             FieldReadContext&) {
    // A missing key falls back to a null value, which fails the number test, so both keys are
    // required. The count must be a whole number: 2.5 is refused. On refusal `out` is left
    // untouched.
    if (!j.is_object() || !j.value("time", nlohmann::json()).is_number() ||
        !j.value("count", nlohmann::json()).is_number_integer()) {
        return false;
    }
    out = {j["time"].get<float>(), j["count"].get<int>()};
    return true;
}

// Writes the two keys that Read demands, so a written burst can be read back.
void FieldCodec<ParticleSystem::Burst>::Write(const ParticleSystem::Burst& value, nlohmann::json& out,
                                              FieldWriteContext&) {
    out = {{"time", value.time}, {"count", value.count}};
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    Advance(world().time().deltaTime);
}

void ParticleSystem::Play() {
    // Calling Play on a running system changes nothing; its clock and bursts carry on.
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emissionCarry_ = 0;
    nextBurst_ = 0;
    // Advance walks the bursts by index and stops at the first one not yet due, so they must be in
    // time order. Bursts with equal times keep their listed order.
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Simulate(float seconds, float step) {
    Stop(true);
    Play();
    // A burst at time 0 belongs to the first moment, before any step.
    Advance(0);
    // The small tolerance keeps rounding in `t` from losing the last step. A remainder shorter
    // than a step is not simulated: 0.1 seconds in steps of 0.04 runs two steps and ends at 0.08.
    // `step` must be above zero for `t` to advance.
    for (float t = 0; t + step <= seconds + 1e-6f; t += step) Advance(step);
}

void ParticleSystem::Emit(int count, double preAge) {
    if (count <= 0) return;
    Random& random = world().visualRandom();
    // Only world-space particles take the object's placement and scale at birth.
    const Mat4 toWorld = worldSpace ? transform().localToWorld() : Mat4::Identity();
    // The scale is the length of the object's transformed x axis, so with uneven scaling only the
    // x scale affects particle size.
    const float scale = worldSpace ? Vec2(toWorld.MultiplyVector({1, 0, 0})).Length() : 1.f;
    // Particles beyond maxParticles are dropped, not held back for a later frame.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        // The 90 degrees turn the middle of the spread to +y: a spreadAngle of 60 gives angles
        // from 60 to 120.
        const float angle = (90 + random.Range(-spreadAngle / 2, spreadAngle / 2)) * kDeg2Rad;
        const float speed = random.Range(startSpeedMin, startSpeedMax);
        const Vec2 direction{std::cos(angle), std::sin(angle)};
        p.velocity = direction * speed;
        // The floor keeps the lifetime above zero, as Collect divides by it.
        p.lifetime = std::max(1e-3f, random.Range(startLifetimeMin, startLifetimeMax));
        p.size = random.Range(startSizeMin, startSizeMax);
        p.color = startColor;
        p.age = preAge;
        const float pre = static_cast<float>(preAge);
        // Places the particle where it would be after preAge seconds of flight. With speed 2
        // straight up, gravity (0, -4), no radius and preAge 0.5, y is 1 - 0.5 = 0.5 and the
        // upward velocity has fallen to 0.
        p.position = direction * shapeRadius + p.velocity * pre + gravity * (0.5f * pre * pre);
        p.velocity += gravity * pre;
        if (worldSpace) {
            p.position = Vec2(toWorld.MultiplyPoint({p.position.x, p.position.y, 0}));
            p.velocity = Vec2(toWorld.MultiplyVector({p.velocity.x, p.velocity.y, 0}));
            p.size *= scale;
        }
        // A particle that would already have died within this advance is never stored.
        if (p.age < p.lifetime) particles_.push_back(p);
    }
}

void ParticleSystem::Advance(float seconds) {
    // One walk ages, moves and packs the living; the dead are not moved, as they are dropped anyway.
    const Vec2 pull = gravity * seconds;
    // `kept` trails the read position, so survivors slide down over the dead in place and keep
    // their order, which is also their drawing order.
    Particle* kept = particles_.data();
    for (Particle& p : particles_) {
        p.age += seconds;
        if (p.age >= p.lifetime) continue;
        p.velocity += pull;
        p.position += p.velocity * seconds;
        if (kept != &p) *kept = p;
        ++kept;
    }
    particles_.resize(static_cast<size_t>(kept - particles_.data()));

    if (playing_) {
        const double previous = time_;
        time_ += seconds;
        // Bursts fire once per pass; a looping system starts a new pass each duration.
        while (true) {
            // A looping pass is cut at duration, so the bursts left in the old pass fire before
            // the clock wraps.
            const double passEnd = looping ? std::min(time_, static_cast<double>(duration)) : time_;
            for (; nextBurst_ < bursts.size(); ++nextBurst_) {
                const Burst& burst = bursts[nextBurst_];
                if (burst.time > passEnd || burst.time > duration) break;
                // The pre-age makes up for a late frame. Looping with duration 1, a step from 0.9
                // to 1.2 fires a burst set at 0.95 with pre-age 0.25; the clock then wraps to 0.2
                // and a burst at 0.1 fires with pre-age 0.1.
                Emit(burst.count, time_ - burst.time);
            }
            // Without the test for a duration of zero or less, subtracting it would never bring
            // time_ below duration and the loop would not end.
            if (!looping || time_ < duration || duration <= 0) break;
            time_ -= duration;
            nextBurst_ = 0;
        }
        const double d = duration;
        // A one-shot system emits only for the part of the step inside its duration: from 0.9 to
        // 1.2 with duration 1, that is 0.1 seconds.
        const double emitting = looping ? seconds : std::max(0.0, std::min(time_, d) - std::min(previous, d));
        emissionCarry_ += emissionRate * emitting;
        // The fraction waits for later frames, so low rates still emit: 10 per second over 0.125
        // seconds gives 1.25, which emits 1 and carries 0.25.
        const int whole = static_cast<int>(emissionCarry_);
        emissionCarry_ -= whole;
        Emit(whole);
        if (!looping && time_ >= duration && particles_.empty()) {
            playing_ = false;
        }
    }
    // The clock test spares a system that was stopped early or has not played through: its time_
    // is still short of duration.
    if (destroyWhenDone && !looping && !IsAlive() && time_ >= duration) world().Destroy(gameObject());
}

void ParticleSystem::Collect(RenderQueue& queue) const {
    if (particles_.empty()) return;
    DrawItem& item = BeginItem(queue);
    if (item.blend == BlendMode::Alpha) item.blend = blend;  // an additive shader wins
    item.texture = sprite ? sprite->texture : nullptr;
    // World-space particles were placed at birth, so applying the object's matrix here would move
    // them twice.
    const Mat4 m = worldSpace ? Mat4::Identity() : transform().localToWorld();
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    if (sprite && sprite->texture) {
        uvMin = sprite->uvMin();
        uvMax = sprite->uvMax();
    }
    for (const Particle& p : particles_) {
        Color c = p.color;
        // `life` runs from 0 at birth to 1 at death. Halfway, a particle of size 0.2 with
        // endSizeScale 0 is drawn at 0.1, and with fadeOut at half its alpha.
        const float life = std::clamp(static_cast<float>(p.age) / p.lifetime, 0.f, 1.f);
        if (fadeOut) c.a *= 1 - life;
        const float size = p.size * Lerp(1.f, endSizeScale, life);
        const Vec2 half{size / 2, size / 2};
        AppendQuad(item, m, p.position - half, p.position + half, uvMin, uvMax, c);
    }
}

}  // namespace engine

namespace engine {

KESTOVA_DEFINE_COMPONENT(
    ParticleSystem, Field("duration", &ParticleSystem::duration), Field("looping", &ParticleSystem::looping),
    Field("playOnAwake", &ParticleSystem::playOnAwake), Field("emissionRate", &ParticleSystem::emissionRate),
    Field("bursts", &ParticleSystem::bursts), Field("maxParticles", &ParticleSystem::maxParticles),
    Field("startLifetimeMin", &ParticleSystem::startLifetimeMin),
    Field("startLifetimeMax", &ParticleSystem::startLifetimeMax),
    Field("startSpeedMin", &ParticleSystem::startSpeedMin),
    Field("startSpeedMax", &ParticleSystem::startSpeedMax),
    Field("startSizeMin", &ParticleSystem::startSizeMin),
    Field("startSizeMax", &ParticleSystem::startSizeMax), Field("startColor", &ParticleSystem::startColor),
    Field("spreadAngle", &ParticleSystem::spreadAngle), Field("shapeRadius", &ParticleSystem::shapeRadius),
    Field("gravity", &ParticleSystem::gravity), Field("endSizeScale", &ParticleSystem::endSizeScale),
    Field("worldSpace", &ParticleSystem::worldSpace), Field("fadeOut", &ParticleSystem::fadeOut),
    Field("sprite", &ParticleSystem::sprite), Field("blend", &ParticleSystem::blend),
    Field("destroyWhenDone", &ParticleSystem::destroyWhenDone),
    Field("sortingLayer", &Renderer::sortingLayer), Field("sortingOrder", &Renderer::sortingOrder),
    Field("maskInteraction", &Renderer::maskInteraction));

}  // namespace engine
