// Hands the settings popups to the room's settings button, the level screen and the inbox's report link.
#pragma once

namespace kestova {

void InstallSettings();

}  // namespace kestova
