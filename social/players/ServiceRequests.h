// The common header every request to the game's services carries, and the request's encoded bytes.
#pragma once

#include "engine/platform/Device.h"
#include "framework/backend/ApiHelper.h"
#include "protocol/ProtoDataUtility.h"

namespace kestova {

template <class Request>
Request WithHeader() {
    Request request;
    const auto& device = engine::Device::Instance();
    request.Platform = device.platformName();
    request.AppVersion = device.applicationVersion();
    request.Channel = "Official";
    request.Group = "Normal";
    return request;
}

template <class Request>
Bytes Encode(const Request& request) {
    auto bytes = Zandrell::ProtoData::ProtoDataUtility::Serialize(request);
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace kestova
