/*
 * Explicitly instantiates the filling of the two settings records, so their code is generated
 * here.
 */
#include "framework/LocalSettings.h"

#include "framework/ConfigMapper.h"

namespace kestova {

template void FillConfigRecord<LocalConfig>(const engine::ConfigAsset&, LocalConfig&);
template void FillConfigRecord<PlatformLocalConfig>(const engine::ConfigAsset&, PlatformLocalConfig&);

}  // namespace kestova
