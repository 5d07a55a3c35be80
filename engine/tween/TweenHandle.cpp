/*
 * Turns handle calls into changes on the live tween, found by serial through the manager on each
 * call. When the lookup fails a setting is dropped and the handle still comes back for chaining.
 * Bad values are logged and replaced by usable ones, while a sequence refuses a bad item and stays
 * as it was. Building a sequence moves ownership of each item from the manager to the sequence.
 */
#include "engine/tween/TweenHandle.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"

namespace engine {

template <class Self>
Tween* TweenControls<Self>::Get() const {
    // The manager is checked for life first; the serial then tells whether this very tween still
    // exists, even if its record now serves another.
    TweenManager* manager = this->manager();
    return manager ? manager->Find(serial_) : nullptr;
}

template <class Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
    if (Tween* tween = Get()) tween->ease = ease;
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
    if (Tween* tween = Get()) {
        // Written as a negation so that NaN is caught too.
        if (!(seconds >= 0)) {
            LogError("Tween delay must not be negative, got " + std::to_string(seconds) + "; using 0");
            seconds = 0;
        }
        tween->SetDelay(seconds);
    }
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetLoops(int loops) {
    if (Tween* tween = Get()) {
        if (loops == 0 || loops < -1) {
            LogError("Tween loops must be -1 (endless) or at least 1, got " + std::to_string(loops) +
                     "; using 1");
            loops = 1;
        }
        // An endless item would give its sequence an infinite length, so nothing placed after it
        // could ever be reached.
        if (loops < 0 && tween->nested()) {
            LogError("A tween inside a sequence cannot loop forever; using 1 loop");
            loops = 1;
        }
        tween->SetLoops(loops);
    }
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetId(TweenId id) {
    if (Tween* tween = Get()) tween->id = std::move(id);
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetTarget(TweenTarget target) {
    if (Tween* tween = Get()) tween->target = std::move(target);
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetUpdate(UpdateType type) {
    if (Tween* tween = Get()) tween->updateType = type;
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnStart(std::function<void()> callback) {
    if (Tween* tween = Get()) tween->onStart = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnUpdate(std::function<void()> callback) {
    if (Tween* tween = Get()) tween->onUpdate = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnComplete(std::function<void()> callback) {
    if (Tween* tween = Get()) tween->onComplete = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnKill(std::function<void()> callback) {
    if (Tween* tween = Get()) tween->onKill = std::move(callback);
    return self();
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
    // A successful Get proves the manager is alive, so it needs no second null check.
    if (Tween* tween = Get()) manager()->Kill(*tween, complete);
}

template <class Self>
double TweenControls<Self>::Duration() const {
    Tween* tween = Get();
    return tween ? tween->Span() : 0.0;
}

// The member bodies are visible only here and the header declares these two instantiations extern,
// so other sources link against them.
template class TweenControls<TweenHandle>;
template class TweenControls<SequenceHandle>;

SequenceHandle& SequenceHandle::Add(Place place, float at, const TweenHandle& item) {
    Sequence* editable = Editable();
    if (!editable) return *this;
    Sequence& sequence = *editable;
    TweenManager* manager = this->manager();
    // Editable succeeded, so manager is not null; an item whose own manager is gone compares
    // unequal and is refused.
    Tween* child = item.manager() == manager ? manager->Find(item.serial()) : nullptr;
    const char* problem = nullptr;
    if (!child) {
        problem = "the tween is gone or belongs to another manager";
    } else if (child == editable) {
        problem = "a sequence cannot contain itself";
    } else if (child->nested()) {
        // Elapsed time above zero means the item is already waiting out its delay on the manager's
        // clock, even though it has not started.
        problem = "the tween is already inside a sequence";
    } else if (child->started() || child->elapsed > 0) {
        problem = "the tween has already started";
    }
    if (problem) {
        LogError(std::string("Sequence item refused: ") + problem);
        return *this;
    }
    // Must come before the item is placed, since its span goes into the sequence's length.
    if (child->loops() < 0) {
        LogError("A tween inside a sequence cannot loop forever; using 1 loop");
        child->SetLoops(1);
    }
    // The item leaves the manager's update list here but keeps its serial, so handles to it still
    // change its settings. All refusals come earlier, because from here on it has to find a place
    // in the sequence.
    std::unique_ptr<Tween> owned = manager->TakeForNesting(*child);
    switch (place) {
        case Place::Append:
            sequence.Append(std::move(owned));
            break;
        case Place::Join:
            sequence.Join(std::move(owned));
            break;
        case Place::Insert:
            sequence.Insert(at, std::move(owned));
            break;
    }
    return *this;
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
    return Add(Place::Append, 0, tween);
}
SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) {
    return Add(Place::Join, 0, tween);
}
SequenceHandle& SequenceHandle::Insert(float at, const TweenHandle& tween) {
    return Add(Place::Insert, at, tween);
}

Sequence* SequenceHandle::Editable() const {
    Tween* self = Get();
    if (!self) return nullptr;
    // Items may be added while the sequence waits in its delay; its start is what closes it.
    if (self->nested() || self->started()) {
        LogError("Sequence item refused: the sequence is nested or has already started");
        return nullptr;
    }
    // The cast is unchecked and relies on the serial coming from CreateSequence.
    return static_cast<Sequence*>(self);
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    if (Sequence* sequence = Editable()) sequence->AppendInterval(seconds);
    return *this;
}

SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
    if (Sequence* sequence = Editable()) sequence->PrependInterval(seconds);
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
    // If the sequence is closed or gone, the callback is dropped without being run.
    if (Sequence* sequence = Editable()) sequence->AppendCallback(std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float at, std::function<void()> callback) {
    if (Sequence* sequence = Editable()) sequence->InsertCallback(at, std::move(callback));
    return *this;
}

}  // namespace engine
