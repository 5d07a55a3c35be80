// Timed steps that move, scale, turn or fade one board piece on the game clock, then call back.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kestova {

// Chains of steps per piece on the fixed-step clock: each step starts where the one before ended,
// on the same frame. The motions below take the paths and eases of their tween-library forms
// (tested frame by frame). Steps live on the moved object and end with it, so a callback never runs
// after its piece is gone.
class PieceTween : public engine::Component {
public:
    using Step = std::function<void(float progress)>;

    // The tween on `target`, added when it has none.
    static PieceTween& On(engine::GameObject& target);

    // A step of `seconds` that gets progress 0..1 every frame (1 on its last frame).
    PieceTween& Append(float seconds, Step step);
    PieceTween& AppendInterval(float seconds);
    PieceTween& AppendCallback(std::function<void()> callback);
    // Stops every pending step without running it.
    void Kill();
    bool IsRunning() const { return !steps_.empty(); }

    void Awake() override;

private:
    void Advance();
    void Reserve();
    // The phase listener sleeps once it finds no steps, so idle pieces cost the frame nothing.
    void Wake();
    void Sleep();

    struct Pending {
        float seconds;
        Step step;
        std::function<void()> callback;
        double elapsed = 0;
    };
    std::vector<Pending> steps_;
    // The front step's function while that step is under way, taken from the list on its first frame:
    // it runs in place every frame, and a step that appends (moving the list) or kills stays intact.
    Step current_;
    bool inStep_ = false;
    // Counts kills, so a running step learns whether the steps were cleared under it.
    std::uint64_t kills_ = 0;
    // Steps advance in the world's tween phase, beside the tween library's tweens.
    engine::Subscription phase_;
    bool sleeping_ = false;
};

// Ready-made motions on top of PieceTween.
namespace PieceMotion {

// Scale to `start` at once, then to `middle` over `middleSeconds`, then to `end` over `endSeconds`;
// each leg eases out.
void Scale(engine::GameObject& piece, float start, float middle, float middleSeconds, float end,
           float endSeconds, std::function<void()> done = {});
// The pop of a piece that leaves without a goal: 1, 1.2 in 0.1 s, 0.3 in 0.15 s.
void Pop(engine::GameObject& piece, std::function<void()> done);
// The curved world flight from `start` to `end`, bowing towards the world origin.
void FlyCurve(engine::GameObject& piece, engine::Vec3 start, engine::Vec3 end, float seconds,
              std::function<void()> done = {});
// The same from the piece's position, taking 0.5 s to 1.2 s by distance.
void FlyTo(engine::GameObject& piece, engine::Vec3 end, std::function<void()> done = {});
float FlightSeconds(engine::Vec3 from, engine::Vec3 to);
// The point of the curve at progress t (in-out sine eased by the caller).
engine::Vec3 CurvePoint(engine::Vec3 start, engine::Vec3 end, float t);
// Straight world move, easing out.
void MoveBy(engine::GameObject& piece, engine::Vec3 delta, float seconds);
// Local moves through the given legs (target, seconds), each easing out.
void LocalMoves(engine::GameObject& piece, std::vector<std::pair<engine::Vec3, float>> legs);
// Swings the z angle by strength * sin(progress * pi * count), the progress easing out.
void ShakeRotateZ(engine::GameObject& piece, float strength, int count, float seconds);

}  // namespace PieceMotion

}  // namespace kestova
