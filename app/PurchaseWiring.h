// Connects the purchase service to the widgets, the store hook and the general delivery.
#pragma once

namespace kestova {

// Appends the general delivery and fills the widgets' source; safe to call again. Does not start the store.
void InstallPurchases();
// Installs, gives the simulated store the catalogue's prices (as dollars) and starts it.
void StartPurchases();

}  // namespace kestova
