/*
 * Hands the name to the shared LoaderHelper; ScriptConfig::Get passes a null result on to its
 * caller.
 */
#include "framework/ScriptConfig.h"

#include "framework/LoaderHelper.h"

namespace kestova {

std::shared_ptr<engine::ConfigAsset> FindConfigAsset(const std::string& fileName) {
    return LoaderHelper::Get().GetAsset<engine::ConfigAsset>(fileName);
}

}  // namespace kestova
