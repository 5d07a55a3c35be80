// Set-up shared by the economy's popups until they derive from the toolkit's popup base.
#pragma once

namespace kestova {

class BaseScene;

// "popscene_open.wav" on Opening and Showing, "popscene_close.wav" on Closing and Hiding.
void ListenForPopupSounds(BaseScene& scene);
// The screen's canvas known before the stack first lays it out, and scaled from the 1080 x 1920
// reference while templates cannot carry a scaler.
void PreparePopupCanvas(BaseScene& scene);

}  // namespace kestova
