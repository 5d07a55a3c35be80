// Pulls the registrations of every board piece kind into a program that opens boards.
#pragma once

namespace kestova {

// Call once (it does nothing) so the linker keeps the registrations.
void LinkBoardPieceKinds();

}  // namespace kestova
