// Asks for the saved game to be uploaded; a stand-in until the save synchroniser installs itself.
#pragma once

#include <functional>

namespace kestova::SaveUpload {

void Upload(bool force);
// The synchroniser's upload; without one a request is only logged.
void Install(std::function<void(bool force)> upload);
// Requests made so far in this run (for tests of the stand-in).
int Requests();
void Reset();

}  // namespace kestova::SaveUpload
