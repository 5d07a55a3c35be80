/*
 * Builds progress and typewriter tweens on one action that forwards eased progress to a callback.
 * TypeText counts the visible characters once, then each step turns progress into a count and has
 * RevealText rebuild the string up to it. Counting and revealing share one walk over the text, so
 * they agree on what is a tag and what is a character.
 */
#include "engine/tween/ValueTweens.h"

#include <cmath>

namespace engine {
namespace {

class ProgressAction : public TweenAction {
public:
    explicit ProgressAction(std::function<void(float)> step) : step_(std::move(step)) {}
    void Apply(float eased) override {
        if (step_) step_(eased);
    }

private:
    std::function<void(float)> step_;
};

// Length of a tag starting at i, or 0 when the '<' is plain text (no closing '>').
size_t TagLength(const std::string& text, size_t i) {
    if (text[i] != '<') return 0;
    // Looking for either bracket lets a second '<' end the attempt: in "a<b<i>" the first '<' is
    // plain text and "<i>" is a tag of length 3.
    const size_t close = text.find_first_of("<>", i + 1);
    if (close == std::string::npos || text[close] != '>') return 0;
    return close - i + 1;
}

// A stray continuation byte counts as a one-byte character, so the walk still moves on.
size_t CodePointLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Walks text, calling visit(chunk, isTag) for each tag and each visible character.
template <class Visit>
void ForEachChunk(const std::string& text, Visit visit) {
    size_t i = 0;
    while (i < text.size()) {
        size_t length = TagLength(text, i);
        const bool tag = length > 0;
        // The clamp keeps a sequence cut short by the end of the text inside the string.
        if (!tag) length = std::min(CodePointLength(static_cast<unsigned char>(text[i])), text.size() - i);
        visit(std::string_view(text).substr(i, length), tag);
        i += length;
    }
}

}  // namespace

TweenHandle TweenProgress(TweenManager& tweens, std::function<void(float)> step, float duration) {
    return tweens.Emplace<ProgressAction>(duration, std::move(step));
}

int VisibleCharacterCount(const std::string& text) {
    int count = 0;
    ForEachChunk(text, [&count](std::string_view, bool tag) { count += tag ? 0 : 1; });
    return count;
}

std::string RevealText(const std::string& text, int visible) {
    std::string out;
    out.reserve(text.size());
    int shown = 0;
    ForEachChunk(text, [&](std::string_view chunk, bool tag) {
        // Tags are copied even past the limit, so "<b>Hi</b>" with one visible character gives
        // "<b>H</b>".
        if (tag) {
            out += chunk;
        } else if (shown < visible) {
            out += chunk;
            ++shown;
        }
    });
    return out;
}

TweenHandle TypeText(TweenManager& tweens, std::function<void(const std::string&)> setter, std::string text,
                     float duration) {
    const int total = VisibleCharacterCount(text);
    auto step = [setter = std::move(setter), text = std::move(text), total, last = -1](float eased) mutable {
        // Halfway through 5 characters, 2.5 rounds to 3. An ease that overshoots 1 can give a
        // count above total, which RevealText shows as the whole text.
        const int visible = static_cast<int>(std::lround(eased * total));
        // Starting last at -1 lets a first count of 0 reach the setter; after that, frames with an
        // unchanged count skip the rebuild.
        if (visible == last || !setter) return;
        last = visible;
        setter(RevealText(text, visible));
    };
    return TweenProgress(tweens, std::move(step), duration);
}

}  // namespace engine
