/*
 * Turns a piece by narrowing one child face to nothing and then widening the other. Awake finds
 * the faces and shows the background; after that each SetFaceFront call replaces any flip under
 * way. Without a tween manager the faces swap at once.
 */
#include "board/model/PuzzleSprite.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"

namespace kestova {
namespace {

engine::GameObject* Face(engine::Transform& piece, const char* name) {
    engine::Transform* face = piece.Find(name);
    return face ? &face->gameObject() : nullptr;
}

}  // namespace

void PuzzleSprite::Awake() {
    Background = Face(transform(), "Background");
    Front = Face(transform(), "Front");
    if (!Background || !Front)
        engine::LogError("Two-faced piece " + gameObject().name() + " lacks a \"Background\" or \"Front\" child");
    if (engine::GameObject* back = Background.get()) back->SetActive(true);
    if (engine::GameObject* front = Front.get()) front->SetActive(false);
}

void PuzzleSprite::SetFaceFront(bool isFront) {
    // Stored before the faces are checked, so IsFront follows the request even when a face is
    // missing and nothing turns.
    isFront_ = isFront;
    engine::GameObject* hide = isFront ? Background.get() : Front.get();
    engine::GameObject* show = isFront ? Front.get() : Background.get();
    if (!hide || !show) return;
    // A flip asked for during another one starts over from the faces set here.
    flip_.Kill();
    hide->SetActive(true);
    hide->transform().SetLocalScale({1, 1, 1});
    show->SetActive(true);
    // Active but zero wide, so it stays unseen while the other face narrows.
    show->transform().SetLocalScale({0, 1, 1});
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) {
        show->transform().SetLocalScale({1, 1, 1});
        hide->SetActive(false);
        return;
    }
    // The face may be destroyed before the sequence completes; the handle then yields null where a
    // raw pointer would dangle.
    engine::Handle<engine::GameObject> hidden(hide);
    flip_ = tweens->CreateSequence().SetTarget(engine::TargetOf(gameObject()));
    flip_.Append(engine::ScaleX(hide->transform(), 0, 0.2f));
    // Appended, so it runs from 0.2 to 0.4 seconds, after the first face has closed.
    flip_.Append(engine::ScaleX(show->transform(), 1, 0.2f));
    flip_.OnComplete([hidden] {
        if (engine::GameObject* face = hidden.get()) face->SetActive(false);
    });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(PuzzleSprite);

}  // namespace kestova
