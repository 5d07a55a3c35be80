// Emits tinted quads that fly out, fade and die; bursts and continuous emission, one-shot or looping.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class ParticleSystem : public Renderer {
public:
    struct Burst {
        float time = 0;
        int count = 0;
    };
    struct Particle {
        Vec2 position;  // local to the system's object, or in the world with worldSpace
        Vec2 velocity;
        double age = 0;  // double: frame deltas summed in float fall short of whole seconds
        float lifetime = 1;
        float size = 0.1f;
        Color color;
    };

    // Emission and its timing.
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    float emissionRate = 0;  // particles per second
    std::vector<Burst> bursts;
    int maxParticles = 1000;
    // What each particle starts with; a pair gives a random value between the two.
    float startLifetimeMin = 1, startLifetimeMax = 1;
    float startSpeedMin = 1, startSpeedMax = 1;
    float startSizeMin = 0.1f, startSizeMax = 0.1f;
    Color startColor = Color::White();
    // Directions are spread over this many degrees around +y (360 = all around).
    float spreadAngle = 360;
    // Particles are born this far out along their direction; with a negative speed they gather inwards.
    float shapeRadius = 0;
    // Added to every particle's velocity each second, in the system's own axes (the world's with
    // worldSpace).
    Vec2 gravity;
    // Size at the end of a particle's life, as a multiple of its start size.
    float endSizeScale = 1;
    // Particles stay where they were born instead of following the object, so a moving emitter
    // leaves a trail; their size and speed take the object's scale at birth.
    bool worldSpace = false;
    // Alpha falls to zero over each particle's life.
    bool fadeOut = true;
    // Textured particles; without a sprite they are plain coloured squares.
    AssetRef<Sprite> sprite;
    BlendMode blend = BlendMode::Alpha;
    // Destroys the object once a non-looping system has finished and its particles died.
    bool destroyWhenDone = false;

    void Awake() override;
    void Update() override;
    void Collect(RenderQueue& queue) const override;

    void Play();
    // Stops emitting; with clear the live particles go too.
    void Stop(bool clear = true);
    void Clear() { particles_.clear(); }
    // Jumps to `seconds` after a fresh start (for previews and frozen test frames).
    void Simulate(float seconds, float step = 1.f / 60);
    // Advances by `seconds` of game time.
    void Advance(float seconds);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && (looping || time_ < duration); }
    // Still emitting or still has live particles.
    bool IsAlive() const { return isEmitting() || !particles_.empty(); }
    double time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    // preAge: how long ago, within this advance, the particles were born.
    void Emit(int count, double preAge = 0);

    std::vector<Particle> particles_;
    bool playing_ = false;
    double time_ = 0;
    double emissionCarry_ = 0;
    size_t nextBurst_ = 0;
};

// Template shape of a burst: {"time": seconds, "count": n}.
template <>
struct FieldCodec<ParticleSystem::Burst> {
    static bool Read(const nlohmann::json& j, ParticleSystem::Burst& out, FieldReadContext&);
    static void Write(const ParticleSystem::Burst& value, nlohmann::json& out, FieldWriteContext&);
};

// A burst names nothing in the copy, so a template's bursts are read once, not for every effect started.
namespace detail {
template <>
struct IsPlainField<ParticleSystem::Burst> : std::true_type {};
}  // namespace detail

KESTOVA_DECLARE_COMPONENT(ParticleSystem);

}  // namespace engine
