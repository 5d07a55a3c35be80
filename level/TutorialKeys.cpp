/*
 * Pairs the back-key and input busy marks of a tutorial overlay with their removal; a non-empty
 * key string means the mark is held, so releasing twice does nothing.
 */
#include "level/TutorialKeys.h"

#include "framework/EscapeInputHelper.h"
#include "ui/KestovaHelper2.h"

namespace kestova {

void TutorialKeys::HoldBackKey(const std::string& key) {
    ReleaseBackKey();
    backKey_ = key;
    if (EscapeInputHelper::Exists()) EscapeInputHelper::Get().AppendBusy(key);
}

void TutorialKeys::ReleaseBackKey() {
    if (backKey_.empty()) return;
    if (EscapeInputHelper::Exists()) EscapeInputHelper::Get().RemoveBusy(backKey_);
    backKey_.clear();
}

void TutorialKeys::LockInput() {
    // A key already held is kept, so repeated locks need a single unlock.
    if (inputKey_.empty()) KestovaHelper2::AppendInputBusy(inputKey_);
}

void TutorialKeys::UnlockInput() {
    if (inputKey_.empty()) return;
    KestovaHelper2::DeleteInputBusy(inputKey_);
    inputKey_.clear();
}

void TutorialKeys::OnDestroy() {
    ReleaseBackKey();
    UnlockInput();
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(TutorialKeys);

}  // namespace kestova
