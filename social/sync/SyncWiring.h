// Connects the save synchroniser to the economy's upload requests.
#pragma once

namespace kestova {

// Every upload the economy and the level road ask for goes to the synchroniser. Safe to call again.
void InstallSync();

}  // namespace kestova
