// The back-key busy key and the input lock of one tutorial overlay, given back at the latest with its object.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

class TutorialKeys : public engine::Component {
public:
    void HoldBackKey(const std::string& key);
    void ReleaseBackKey();
    void LockInput();
    void UnlockInput();
    const std::string& backKey() const { return backKey_; }

protected:
    void OnDestroy() override;

private:
    std::string backKey_;
    std::string inputKey_;
};

KESTOVA_DECLARE_COMPONENT(TutorialKeys);

}  // namespace kestova
