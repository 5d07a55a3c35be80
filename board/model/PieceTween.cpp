#include "board/model/PieceTween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"

namespace kestova {

PieceTween& PieceTween::On(engine::GameObject& target) {
    if (auto* tween = target.GetComponent<PieceTween>()) return *tween;
    return target.AddComponent<PieceTween>();
}

PieceTween& PieceTween::Append(float seconds, Step step) {
    Reserve();
    steps_.push_back({std::max(0.0f, seconds), std::move(step), {}});
    Wake();
    return *this;
}

PieceTween& PieceTween::AppendInterval(float seconds) {
    return Append(seconds, {});
}

PieceTween& PieceTween::AppendCallback(std::function<void()> callback) {
    Reserve();
    steps_.push_back({0, {}, std::move(callback)});
    Wake();
    return *this;
}

void PieceTween::Reserve() {
    // Most pieces take one chain of a few steps in their life: room for it is made once.
    constexpr std::size_t kChain = 4;
    if (steps_.capacity() == 0) steps_.reserve(kChain);
}

void PieceTween::Kill() {
    steps_.clear();
    // A step that kills from inside itself is let go once it returns.
    if (!inStep_) current_ = nullptr;
    ++kills_;
    Sleep();
}

void PieceTween::Awake() {
    phase_ = world().OnPhase(engine::FramePhase::Tweens, [this] {
        if (steps_.empty()) {
            Sleep();
            return;
        }
        if (isActiveAndEnabled()) Advance();
    });
    // Steps appended before the first activation are already waiting. A tween is nearly always made
    // for the steps appended right after, so it starts awake and an idle one sleeps on its first phase.
    sleeping_ = false;
}

void PieceTween::Wake() {
    if (!sleeping_) return;
    sleeping_ = false;
    phase_.SetDormant(false);
}

void PieceTween::Sleep() {
    if (sleeping_) return;
    sleeping_ = true;
    phase_.SetDormant(true);
}

void PieceTween::Advance() {
    double budget = world().time().deltaTime;
    // A step or callback may destroy the piece or append more steps; only the front is touched.
    while (!steps_.empty()) {
        if (steps_.front().callback) {
            auto callback = std::move(steps_.front().callback);
            steps_.erase(steps_.begin());
            callback();
            if (!IsAlive()) return;
            continue;
        }
        Pending& front = steps_.front();
        front.elapsed += budget;
        bool done = front.elapsed + 1e-6 >= front.seconds;
        float progress = done || front.seconds <= 0 ? 1.0f : float(front.elapsed / front.seconds);
        // Time left over from a finished step carries into the next one.
        budget = done ? std::max(0.0, front.elapsed - front.seconds) : 0.0;
        if (front.step) current_ = std::move(front.step);
        if (done) steps_.erase(steps_.begin());
        const std::uint64_t kills = kills_;
        if (current_) {
            inStep_ = true;
            try {
                current_(progress);
            } catch (...) {
                // As if the step had run from a local: a step that throws is dropped.
                inStep_ = false;
                current_ = nullptr;
                throw;
            }
            inStep_ = false;
        }
        if (done || kills != kills_) current_ = nullptr;
        if (!done) return;
        if (!IsAlive()) return;
    }
    Sleep();
}

namespace PieceMotion {
namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
engine::Vec3 Lerp3(engine::Vec3 a, engine::Vec3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
// The tween library's eases, so a motion here takes the same path as its tween form.
float InOutSine(float t) {
    return engine::EaseValue(engine::Ease::InOutSine, t);
}
float OutQuad(float t) {
    return engine::EaseValue(engine::Ease::OutQuad, t);
}
float Length(engine::Vec3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
engine::Vec3 Normalized(engine::Vec3 v) {
    float l = Length(v);
    return l > 0 ? engine::Vec3{v.x / l, v.y / l, v.z / l} : engine::Vec3{0, 0, 0};
}
}  // namespace

void Scale(engine::GameObject& piece, float start, float middle, float middleSeconds, float end,
           float endSeconds, std::function<void()> done) {
    engine::Transform* t = &piece.transform();
    t->SetLocalScale({start, start, start});
    auto& tween = PieceTween::On(piece);
    tween.Append(middleSeconds, [t, start, middle](float p) {
        float s = Lerp(start, middle, OutQuad(p));
        t->SetLocalScale({s, s, s});
    });
    tween.Append(endSeconds, [t, middle, end](float p) {
        float s = Lerp(middle, end, OutQuad(p));
        t->SetLocalScale({s, s, s});
    });
    if (done) tween.AppendCallback(std::move(done));
}

void Pop(engine::GameObject& piece, std::function<void()> done) {
    Scale(piece, 1, 1.2f, 0.1f, 0.3f, 0.15f, done);
}

engine::Vec3 CurvePoint(engine::Vec3 start, engine::Vec3 end, float t) {
    engine::Vec3 e{end.x, end.y, start.z};
    engine::Vec3 d{e.x - start.x, e.y - start.y, 0};
    float length = Length(d);
    engine::Vec3 mid{start.x + d.x / 2, start.y + d.y / 2, start.z};
    engine::Vec3 v = d.y != 0 ? Normalized({-d.x / d.y, 1, 0}) : engine::Vec3{0, -1, 0};
    engine::Vec3 w = d.y != 0 ? Normalized({d.x / d.y, -1, 0}) : engine::Vec3{0, -1, 0};
    engine::Vec3 a{mid.x + v.x * length, mid.y + v.y * length, mid.z};
    engine::Vec3 b{mid.x + w.x * length, mid.y + w.y * length, mid.z};
    engine::Vec3 c = Length(b) < Length(a) ? b : a;
    return Lerp3(Lerp3(start, c, t), Lerp3(c, e, t), t);
}

float FlightSeconds(engine::Vec3 from, engine::Vec3 to) {
    float dx = to.x - from.x, dy = to.y - from.y;
    return 0.5f + 0.7f * std::min(1.0f, std::sqrt(dx * dx + dy * dy) / 15.0f);
}

void FlyCurve(engine::GameObject& piece, engine::Vec3 start, engine::Vec3 end, float seconds,
              std::function<void()> done) {
    engine::Transform* t = &piece.transform();
    auto& tween = PieceTween::On(piece);
    tween.Append(seconds, [t, start, end](float p) { t->SetPosition(CurvePoint(start, end, InOutSine(p))); });
    if (done) tween.AppendCallback(std::move(done));
}

void FlyTo(engine::GameObject& piece, engine::Vec3 end, std::function<void()> done) {
    engine::Vec3 start = piece.transform().position();
    FlyCurve(piece, start, end, FlightSeconds(start, end), std::move(done));
}

void MoveBy(engine::GameObject& piece, engine::Vec3 delta, float seconds) {
    engine::Transform* t = &piece.transform();
    auto& tween = PieceTween::On(piece);
    // A step is moved between frames, never copied, so the start it notes stays with it.
    tween.Append(seconds, [t, delta, from = std::optional<engine::Vec3>{}](float p) mutable {
        if (!from) from = t->position();
        t->SetPosition(Lerp3(*from, {from->x + delta.x, from->y + delta.y, from->z + delta.z}, OutQuad(p)));
    });
}

void LocalMoves(engine::GameObject& piece, std::vector<std::pair<engine::Vec3, float>> legs) {
    engine::Transform* t = &piece.transform();
    auto& tween = PieceTween::On(piece);
    for (const auto& [target, seconds] : legs) {
        tween.Append(seconds, [t, target, from = std::optional<engine::Vec3>{}](float p) mutable {
            if (!from) from = t->localPosition();
            t->SetLocalPosition(Lerp3(*from, target, OutQuad(p)));
        });
    }
}

void ShakeRotateZ(engine::GameObject& piece, float strength, int count, float seconds) {
    engine::Transform* t = &piece.transform();
    engine::Vec3 a0 = t->localEulerAngles();
    PieceTween::On(piece).Append(seconds, [t, a0, strength, count](float p) {
        t->SetLocalEulerAngles(
            {a0.x, a0.y, a0.z + strength * std::sin(OutQuad(p) * std::numbers::pi_v<float> * float(count))});
    });
}

}  // namespace PieceMotion

}  // namespace kestova
