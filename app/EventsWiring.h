// Connects the timed events, the daily bonus and the adverts to the heads-up buttons that show them.
#pragma once

namespace kestova {

// Call once the world runs; safe to call again.
void InstallEvents();

}  // namespace kestova
