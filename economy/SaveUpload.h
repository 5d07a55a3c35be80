// Asks for the saved game to be uploaded by the save synchroniser, which installs itself here.
#pragma once

#include <functional>

namespace kestova::SaveUpload {

void Upload(bool force);
// The synchroniser's upload; a request without one is logged as lost.
void Install(std::function<void(bool force)> upload);
// Requests made so far in this run.
int Requests();
void Reset();

}  // namespace kestova::SaveUpload
