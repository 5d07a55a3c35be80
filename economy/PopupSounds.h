// Opening and closing sounds of the economy's popups, until they derive from the toolkit's popup base.
#pragma once

namespace kestova {

class BaseScene;

// "popscene_open.wav" on Opening and Showing, "popscene_close.wav" on Closing and Hiding.
void ListenForPopupSounds(BaseScene& scene);

}  // namespace kestova
