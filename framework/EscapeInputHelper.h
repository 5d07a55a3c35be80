// The back-key dispatcher: ordered handlers that may consume the key, and busy keys that suspend it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/PressBackEventHandler.h"
#include "framework/SingletonBehaviour.h"

namespace kestova {

class EscapeInputHelper : public SingletonBehaviour<EscapeInputHelper> {
public:
    // Lower orders are asked first; equal orders in registration order. A handler already
    // registered is moved.
    void Append(PressBackEventHandler handler, int order = 0);
    void Remove(const PressBackEventHandler& handler);
    void Clear();

    void AppendBusy(const std::string& key);
    void RemoveBusy(const std::string& key);
    void ClearBusy();
    bool IsBusying() const { return !busys.empty(); }

    // Dispatches as if the key had been pressed, unless something holds a busy key.
    void EscapeKeyDown();

    // Where the frame's "back key went down" comes from; the engine's input system unless set.
    static void SetBackKeySource(std::function<bool()> source);

    const std::vector<PressBackData>& registrations() const { return handlers; }
    const std::vector<std::string>& busyKeys() const { return busys; }

protected:
    void Update() override;

private:
    std::vector<PressBackData> handlers;
    std::vector<std::string> busys;
};

}  // namespace kestova
