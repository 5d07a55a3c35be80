// Components that write their hooks into a shared trace, for order tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace kestova::testing {

using Trace = std::vector<std::string>;

class Traced : public engine::Component {
public:
    // Keeps the address of the trace, which must outlive the component because OnDestroy still
    // writes to it.
    Traced(Trace& trace, std::string label) : trace_(&trace), label_(std::move(label)) {}
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void OnDisable() override { Add("OnDisable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnMessage(std::string_view name, const std::any&) override {
        Add(std::string("msg:") + std::string(name));
    }
    // Entries read as label, dot, hook: a component labelled "a" adds "a.Awake", and a message
    // "hit" adds "a.msg:hit". Order tests compare these strings exactly.
    void Add(const std::string& what) { trace_->push_back(label_ + "." + what); }

    const std::string& label() const { return label_; }

private:
    Trace* trace_;
    std::string label_;
};

// Writes nothing to the trace, so it can join an object without changing the expected order.
class Marker : public engine::Component {
public:
    int value = 0;
};

}  // namespace kestova::testing
