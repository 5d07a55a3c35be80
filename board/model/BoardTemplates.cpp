/*
 * Keeps the current template source in a function-local static that starts out null, and forwards
 * instantiation to it. With no source set, the call logs an error and returns null, so callers
 * must check.
 */
#include "board/model/BoardTemplates.h"

#include <string>

#include "engine/core/Log.h"

namespace kestova {
namespace {
TemplateSource*& Current() {
    static TemplateSource* source = nullptr;
    return source;
}
}  // namespace

TemplateSource* BoardTemplates::Get() { return Current(); }
void BoardTemplates::Set(TemplateSource* source) { Current() = source; }

engine::GameObject* BoardTemplates::Instantiate(std::string_view loaderName, engine::Transform* parent) {
    if (!Current()) {
        engine::LogError("No template source for \"" + std::string(loaderName) + "\"");
        return nullptr;
    }
    return Current()->Instantiate(loaderName, parent);
}

}  // namespace kestova
