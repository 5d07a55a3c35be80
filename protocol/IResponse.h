// The one thing the back-end client reads from any reply: its result code.
#pragma once

#include <cstdint>

namespace Zandrell::ProtoData::Interface {

class IResponse {
public:
    virtual ~IResponse() = default;
    virtual std::int32_t GetErrorCode() const = 0;

    bool operator==(const IResponse&) const = default;

protected:
    IResponse() = default;
    IResponse(const IResponse&) = default;
    IResponse& operator=(const IResponse&) = default;
};

}  // namespace Zandrell::ProtoData::Interface
