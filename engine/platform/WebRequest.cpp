/*
 * Answers questions about a transfer from its shared state, with an empty or zero answer when the
 * handle has no state.
 */
#include "engine/platform/WebRequest.h"

namespace engine {
namespace {

// Accessors return references, so the empty answer needs storage that outlives the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

const std::string& WebRequest::error() const {
    return state_ ? state_->error : EmptyText();
}

const std::vector<uint8_t>& WebRequest::bytes() const {
    static const std::vector<uint8_t> none;
    return state_ ? state_->bytes : none;
}

std::string WebRequest::text() const {
    const auto& data = bytes();
    return std::string(data.begin(), data.end());
}

const std::string& WebRequest::url() const {
    return state_ ? state_->url : EmptyText();
}

// 50 downloaded of a total of 200 gives 0.25. A finished transfer without a network error gives 1
// even if its total stayed unknown.
float WebRequest::downloadProgress() const {
    if (!state_) return 0;
    if (state_->done && !state_->networkError) return 1;
    if (state_->downloadTotal <= 0) return 0;
    return static_cast<float>(state_->downloaded / state_->downloadTotal);
}

std::optional<DecodedImage> WebRequest::DecodeImage() const {
    return engine::DecodeImage(bytes(), url());
}

}  // namespace engine
