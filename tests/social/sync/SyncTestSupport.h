// Test fixture of the save synchroniser: the social screens' fixture with the synchroniser.
#pragma once

#include "social/sync/SynchronizeHelper.h"
#include "tests/social/players/SocialContentFixture.h"

namespace kestova {

using SyncFixture = SocialContentFixture;

}  // namespace kestova
