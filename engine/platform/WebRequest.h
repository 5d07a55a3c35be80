// One HTTP transfer as its caller sees it: a shared handle to its progress and result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/DecodedImage.h"

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct WebRequestState {
    std::string url;
    std::string method;
    bool done = false;
    bool networkError = false;
    long responseCode = 0;
    std::string error;
    std::vector<uint8_t> bytes;
    double downloaded = 0;
    double downloadTotal = 0;
};

class WebRequest {
public:
    WebRequest() = default;
    explicit WebRequest(std::shared_ptr<WebRequestState> state) : state_(std::move(state)) {}

    // A routine can co_await the request: it resumes once the transfer ended.
    bool IsDone() const { return state_ && state_->done; }
    bool isNetworkError() const { return state_ && state_->networkError; }
    // A reply with status 400 or above.
    bool isHttpError() const { return state_ && state_->done && state_->responseCode >= 400; }
    bool succeeded() const { return IsDone() && !isNetworkError() && !isHttpError(); }
    long responseCode() const { return state_ ? state_->responseCode : 0; }
    const std::string& error() const;
    const std::vector<uint8_t>& bytes() const;
    std::string text() const;
    const std::string& url() const;
    // 0..1: 1 once a reply arrived in full, 0 while the size is unknown.
    float downloadProgress() const;
    // The reply decoded as a picture; nothing (and a logged error) when it is not one.
    std::optional<DecodedImage> DecodeImage() const;

    explicit operator bool() const { return state_ != nullptr; }

private:
    std::shared_ptr<WebRequestState> state_;
};

using WebRequestCallback = std::function<void(const WebRequest&)>;

}  // namespace engine
