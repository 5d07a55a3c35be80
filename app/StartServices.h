// The services a start brings up before the title screen offers play: adverts, the server clock and
// configuration, messages, the club client and the social client.
#pragma once

#include <functional>

namespace kestova::app {

// Clears what the last run left in the system's tray and starts adverts, the server clock, messages and
// the club client.
void StartServices();
// Starts the social client (the simulated network asks on a sheet in the window); `ready` runs once it is.
void StartSocial(std::function<void()> ready);

}  // namespace kestova::app
