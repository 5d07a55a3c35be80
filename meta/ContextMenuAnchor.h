// A placement's anchor icon: pops in, pulses while the unlock is affordable, keeps clear of the safe-area bars.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class RectTransform;
}

namespace kestova {

class ContextMenuAnchor : public engine::Component {
public:
    bool _safeAreaFitEnabled = false;

    void Select();
    // Clears this anchor's flag and nothing else; the icon, the line and the highlight are not
    // touched here.
    void UnSelect() { _selected = false; }
    bool selected() const { return _selected; }
    static void UnSelectAll();
    void ToggleIcon(bool show);
    void ToggleLine(bool show);
    static void ToggleIcon(const std::string& placement, bool show);
    static void ToggleLine(const std::string& placement, bool show);
    static void Pause();
    static void Resume();
    void Adjust();
    void SafeAreaFit();
    void ShowHighlight();
    void HideHighlight();
    engine::Vec3 Position() const;
    // Empty until a first value is stored, so a caller can tell "not decided yet" from a stored
    // false. In a plain condition the optional itself is true even when it holds false, so read
    // the value and not just its presence.
    std::optional<bool> iconShown() const { return _iconShown; }
    std::optional<bool> lineShown() const { return _lineShown; }
    static std::vector<ContextMenuAnchor*> All();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::string PlacementName() const;
    engine::Routine FitAtEndOfFrame();

    bool _selected = false;
    std::optional<bool> _iconShown;
    std::optional<bool> _lineShown;
    bool _adjusted = false;
    engine::Vec3 _originalScale{1, 1, 1};
    engine::Handle<engine::ui::RectTransform> _safeAreaTop, _safeAreaLeft, _safeAreaLeftBottom, _safeAreaRight;
    float localScale = -1;
    // Shared by the anchors of the whole process. The entries are handles rather than raw
    // pointers, so one may outlive its anchor and has to be checked before use.
    inline static std::vector<engine::Handle<ContextMenuAnchor>> _allAnchorsList;
};

KESTOVA_DECLARE_COMPONENT(ContextMenuAnchor);

}  // namespace kestova
