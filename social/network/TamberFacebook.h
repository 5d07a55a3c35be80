// The one IFacebook: each operation is one step on the platform's social-network client.
#pragma once

#include "engine/platform/SocialNetwork.h"
#include "social/network/IFacebook.h"

namespace kestova {

class TamberFacebook : public IFacebook {
public:
    static constexpr const char* kReadPermission = "public_profile";

    explicit TamberFacebook(engine::SocialNetworkClient& client) : client_(client) {}

    bool IsInitialized() const override { return client_.IsInitialized(); }
    bool IsLogin() const override { return client_.IsInitialized() && client_.IsLoggedIn(); }
    std::string UserId() const override;
    std::string TokenString() const override;
    SocialPlatform GetPlatform() const override { return SocialPlatform::Facebook; }
    // Calls back once initialisation has ended, also when it failed (logged): start-up must go on as a guest.
    void Init(std::function<void()> action) override;
    void Logout() override { client_.LogOut(); }
    void Login(std::function<void()> action) override;
    void API(const std::string& query, int method, std::optional<GraphParameters> parameters,
             std::function<void(const std::string&)> action) override;
    void AppRequest(const std::string& message, std::optional<SocialIds> to, std::optional<SocialIds> filters,
                    const std::string& data, const std::string& title, std::function<void(int)> action) override;

private:
    engine::SocialNetworkClient& client_;
};

}  // namespace kestova
