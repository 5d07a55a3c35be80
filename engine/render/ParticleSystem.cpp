#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

bool FieldCodec<ParticleSystem::Burst>::Read(const nlohmann::json& j, ParticleSystem::Burst& out,
                                             FieldReadContext&) {
    if (!j.is_object() || !j.value("time", nlohmann::json()).is_number() ||
        !j.value("count", nlohmann::json()).is_number_integer()) {
        return false;
    }
    out = {j["time"].get<float>(), j["count"].get<int>()};
    return true;
}

nlohmann::json FieldCodec<ParticleSystem::Burst>::Write(const ParticleSystem::Burst& value,
                                                        FieldWriteContext&) {
    return {{"time", value.time}, {"count", value.count}};
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    Advance(world().time().deltaTime);
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emissionCarry_ = 0;
    nextBurst_ = 0;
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
    for (float t = 0; t + step <= seconds + 1e-6f; t += step) Advance(step);
}

void ParticleSystem::Emit(int count, double preAge) {
    Random& random = world().visualRandom();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        const float angle = (90 + random.Range(-spreadAngle / 2, spreadAngle / 2)) * kDeg2Rad;
        const float speed = random.Range(startSpeedMin, startSpeedMax);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.lifetime = std::max(1e-3f, random.Range(startLifetimeMin, startLifetimeMax));
        p.size = random.Range(startSizeMin, startSizeMax);
        p.color = startColor;
        p.age = preAge;
        p.position = p.velocity * static_cast<float>(preAge);
        if (p.age < p.lifetime) particles_.push_back(p);
    }
}

void ParticleSystem::Advance(float seconds) {
    for (Particle& p : particles_) {
        p.age += seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_) {
        const double previous = time_;
        time_ += seconds;
        // Bursts fire once per pass; a looping system starts a new pass each duration.
        while (true) {
            const double passEnd = looping ? std::min(time_, static_cast<double>(duration)) : time_;
            for (; nextBurst_ < bursts.size(); ++nextBurst_) {
                const Burst& burst = bursts[nextBurst_];
                if (burst.time > passEnd || burst.time > duration) break;
                Emit(burst.count, time_ - burst.time);
            }
            if (!looping || time_ < duration || duration <= 0) break;
            time_ -= duration;
            nextBurst_ = 0;
        }
        const double d = duration;
        const double emitting = looping ? seconds : std::max(0.0, std::min(time_, d) - std::min(previous, d));
        emissionCarry_ += emissionRate * emitting;
        const int whole = static_cast<int>(emissionCarry_);
        emissionCarry_ -= whole;
        Emit(whole);
        if (!looping && time_ >= duration && particles_.empty()) {
            playing_ = false;
        }
    }
    if (destroyWhenDone && !looping && !IsAlive() && time_ >= duration) world().Destroy(gameObject());
}

void ParticleSystem::Collect(RenderQueue& queue) const {
    if (particles_.empty()) return;
    DrawItem& item = BeginItem(queue);
    item.blend = blend;
    item.texture = sprite ? sprite->texture : nullptr;
    const Mat4 m = transform().localToWorld();
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    if (sprite && sprite->texture) {
        uvMin = sprite->uvMin();
        uvMax = sprite->uvMax();
    }
    for (const Particle& p : particles_) {
        Color c = p.color;
        if (fadeOut) c.a *= 1 - std::clamp(static_cast<float>(p.age) / p.lifetime, 0.f, 1.f);
        const Vec2 half{p.size / 2, p.size / 2};
        AppendQuad(item, m, p.position - half, p.position + half, uvMin, uvMax, c);
    }
}

}  // namespace engine
