// The global touch lock: while any key is held the interface's event system is switched off.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/SingletonBehaviour.h"

namespace kestova {

class HandSystemHelper : public SingletonBehaviour<HandSystemHelper> {
public:
    std::vector<std::string> busys;
    engine::Handle<engine::GameObject> _EventSystem;

    void AppendBusy(const std::string& key);
    void RemoveBusy(const std::string& key);
    void UpdateSystem();

protected:
    void Awake() override;
};

}  // namespace kestova
