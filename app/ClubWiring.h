// Hands the club client to the pieces built before it: the level pointer's club score, the inbox's club
// rows and the room's club button.
#pragma once

namespace kestova {

void ConnectClubClient();

}  // namespace kestova
