// The simulated network's own sheet in the window: pick a user to sign in as, or friends to send a request
// to; closing it any other way is a cancel.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/SimulatedSocialNetwork.h"

namespace kestova {

class SimulatedSocialSheet : public engine::Component {
public:
    static constexpr const char* kTemplate = "Scenes/SimulatedSocialSheet.prefab";
    static constexpr const char* kRow = "simulated_social_user_ui.prefab";
    static constexpr size_t kMaxRows = 6;

    using Chosen = std::function<void(std::optional<std::vector<std::string>>)>;

    // Opens the sheet over everything; nullptr (logged) when the template is missing.
    static SimulatedSocialSheet* Open(const std::string& title, const std::string& message,
                                      const std::vector<engine::SimulatedSocialUser>& people, bool pickMany,
                                      Chosen chosen);

    // Taps, as the buttons give them.
    void TapPerson(const std::string& id);
    void TapSend();
    void TapCancel();
    // The back key cancels while the sheet shows.
    bool OnBack();
    const std::set<std::string>& picked() const { return picked_; }

protected:
    void OnDestroy() override;

private:
    void Answer(std::optional<std::vector<std::string>> answer);
    void Build(const std::string& title, const std::string& message,
               const std::vector<engine::SimulatedSocialUser>& people);

    bool pickMany_ = false;
    std::vector<std::string> order_;
    std::set<std::string> picked_;
    Chosen chosen_;
};

KESTOVA_DECLARE_COMPONENT(SimulatedSocialSheet);

// Hands the simulated network's questions to the sheet.
class SimulatedSocialWindowPanel : public engine::SimulatedSocialPanel {
public:
    void ShowSignIn(const std::vector<engine::SimulatedSocialUser>& users,
                    std::function<void(std::optional<std::string>)> choose) override;
    void ShowAppRequest(const engine::SocialAppRequestDialog& dialog,
                        const std::vector<engine::SimulatedSocialUser>& candidates,
                        std::function<void(std::optional<std::vector<std::string>>)> choose) override;
};

}  // namespace kestova
