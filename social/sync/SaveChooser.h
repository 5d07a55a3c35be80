// What the save synchroniser asks of the chooser screen it opens, so it need not know the screen.
#pragma once

#include <functional>
#include <memory>

namespace kestova {

class GameDataHelper;

class SaveChooser {
public:
    // Shows `onlineData` beside the device copy and keeps it for as long as the chooser lives; `action`
    // runs after a choice that took.
    virtual void OnStart(std::unique_ptr<GameDataHelper> onlineData, std::function<void()> action) = 0;

protected:
    ~SaveChooser() = default;
};

}  // namespace kestova
