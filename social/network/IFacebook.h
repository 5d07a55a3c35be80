// The game's view of the social-network client, so that nothing else calls the client directly.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "social/network/SocialPlatform.h"

namespace kestova {

using GraphParameters = std::map<std::string, std::string>;
using SocialIds = std::vector<std::string>;

class IFacebook {
public:
    virtual ~IFacebook() = default;

    virtual bool IsInitialized() const = 0;
    virtual bool IsLogin() const = 0;
    virtual std::string UserId() const = 0;
    virtual std::string TokenString() const = 0;
    virtual SocialPlatform GetPlatform() const = 0;
    virtual void Init(std::function<void()> action) = 0;
    virtual void Logout() = 0;
    virtual void Login(std::function<void()> action) = 0;
    // `method` in the client's numbering: 0 GET, 1 POST, 2 DELETE.
    virtual void API(const std::string& query, int method, std::optional<GraphParameters> parameters,
                     std::function<void(const std::string& rawText)> action) = 0;
    virtual void AppRequest(const std::string& message, std::optional<SocialIds> to, std::optional<SocialIds> filters,
                            const std::string& data, const std::string& title, std::function<void(int count)> action) = 0;
};

}  // namespace kestova
