// Screenshots to PNG files: apart from drawing, so a program that never saves one does not bring in the
// image libraries.
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"

namespace engine {

bool RenderSystem::SaveScreenshot(const std::string& path) {
    const Image image = ReadScreen();
    if (image.empty()) {
        LogError("Cannot take a screenshot: the back-end has no pixels");
        return false;
    }
    return image.SavePng(path);
}

}  // namespace engine
