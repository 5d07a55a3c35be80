// The developer panel laid over the running game: log console, the day's error log and the test entries.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "framework/DelayBehaviour.h"

namespace engine {
class LogHooks;
class Transform;
}  // namespace engine

namespace kestova {

class ListView;
class ListViewItem;

class DebugHelper : public DelayBehaviour {
public:
    static constexpr const char* kPrefab = "DebugHelper.prefab";
    static constexpr const char* kRow = "log_item_ui";
    static constexpr const char* kContent = "SettingView/Viewport/Content/";

    // One captured log message.
    struct DebugInfo {
        std::string condition;
        std::string stackTrace;
        engine::LogType type = engine::LogType::Info;
        engine::DateTime now;
    };

    // The one panel, made from its template at the top level on first use; null when the template is missing.
    static DebugHelper* Get();
    // Wires the panel's own views the first time (its entries are wired by DebugEntries::Wire); later
    // calls only show it again (also after the hide entry).
    void Initialized();
    bool wired() const { return wired_; }

    // Every message captured since the first wiring, in arrival order.
    static const std::vector<DebugInfo>& logs();

    static const char* ColorName(engine::LogType type);
    static std::string RowText(const DebugInfo& info);
    static std::string DetailText(const DebugInfo& info);

    // The back-key handler: hides the first open view of the panel.
    bool PressBack();

    engine::Transform* Find(const std::string& path);
    // An input entry: its button hands the input's text to `action`; inert when either is missing.
    bool AppendInputField(const std::string& content, std::function<void(const std::string&)> action);
    bool AppendInputField2(const std::string& content,
                           std::function<void(const std::string&, const std::string&)> action);
    // A button entry; left out when the button is missing.
    bool AppendButton(const std::string& path, std::function<void()> action);

    // The view of the day's error log and its entry.
    void WireLogFile();

private:
    void WireViews();
    void WireConsole();
    void OnLog(const engine::LogEntry& entry);
    ListViewItem* ConsoleRow(ListView& list, int index);
    ListViewItem* LogFileRow(ListView& list, int index);
    void ShowDetail(size_t index);
    void Toggle(const std::string& path);
    void Hide(const std::string& path);
    ListView* RowList(const std::string& path);

    bool wired_ = false;
    engine::Handle<ListView> console_;
    engine::Handle<ListView> logFile_;
    std::vector<std::string> logLines_;
};

KESTOVA_DECLARE_COMPONENT(DebugHelper);

}  // namespace kestova
