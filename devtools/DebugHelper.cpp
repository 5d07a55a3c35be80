/*
 * Runs the in-game developer panel: it captures log messages, lists them with a detail view, shows
 * the log file's lines, and gives entry code helpers for hooking up buttons and input fields. Get
 * finds or makes the panel, and Initialized must run before its own views respond. Messages pass
 * from the log hook through OnLog into a store that outlives the panel, and rows are built from
 * that store by index when the list asks. The listeners hold handles, so a click or message
 * arriving after the panel is gone does nothing.
 */
#include "devtools/DebugHelper.h"

#include <cstdio>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/LogHooks.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/EscapeInputHelper.h"
#include "framework/FileHelper.h"
#include "framework/LogHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SingletonClass.h"
#include "framework/TransformExtension.h"
#include "ui/ListView.h"

namespace kestova {

namespace {

constexpr const char* kLogButton = "LogButton";
constexpr const char* kLogView = "LogView";
constexpr const char* kLogDetailView = "LogDetailView";
constexpr const char* kLogTxtView = "LogTxtView";
constexpr const char* kSettingButton = "SettingButton";
constexpr const char* kSettingView = "SettingView";
constexpr const char* kDetailText = "LogDetailView/Viewport/Content/Text";
constexpr const char* kDetailButton = "LogDetailView/Viewport/Content/Button";

// What outlives any one wiring: the panel, the captured messages and the hook that captures them.
struct DebugHelperState : SingletonClass<DebugHelperState> {
    engine::Handle<DebugHelper> helper;
    // Messages are only appended, so an index keeps naming the same message; row clicks rely on
    // that.
    std::vector<DebugHelper::DebugInfo> logs;
    std::unique_ptr<engine::LogHooks> hooks;
};

// Both parts are zero-padded, so 9:05 gives "09:05": five characters and the terminator, within
// the buffer of 8.
std::string ShortTime(const engine::DateTime& now) {
    char text[8];
    std::snprintf(text, sizeof(text), "%02d:%02d", now.Hour(), now.Minute());
    return text;
}

// The row's layout follows its text at once, so the list measures the real height.
void RebuildRow(ListViewItem& item) {
    auto* rect = item.gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    for (auto* system : item.world().FindAll<engine::ui::UiSystem>()) system->ForceRebuildLayout(*rect);
}

engine::ui::Text* FirstText(engine::Transform& row) {
    return row.gameObject().GetComponentInChildren<engine::ui::Text>(true);
}

}  // namespace

DebugHelper* DebugHelper::Get() {
    auto& state = DebugHelperState::Get();
    // A handle that no longer yields a panel falls through, so a fresh panel is made while the
    // captured messages stay.
    if (DebugHelper* existing = state.helper.get()) return existing;
    engine::GameObject* made = PrefabSource::Create(kPrefab, nullptr);
    if (!made) return nullptr;
    DebugHelper* helper = made->GetComponent<DebugHelper>();
    if (!helper) helper = &made->AddComponent<DebugHelper>();
    state.helper = engine::Handle<DebugHelper>(helper);
    return helper;
}

const std::vector<DebugHelper::DebugInfo>& DebugHelper::logs() { return DebugHelperState::Get().logs; }

const char* DebugHelper::ColorName(engine::LogType type) {
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Exception:
            return "red";
        case engine::LogType::Warning:
            return "yellow";
        default:
            return "white";
    }
}

// For an error at 9:05 the row starts with 09:05 in angle brackets, then the message inside a red
// colour tag. The message is inserted unescaped, so markup inside it is read as markup too.
std::string DebugHelper::RowText(const DebugInfo& info) {
    return "<" + ShortTime(info.now) + ">:<color=" + ColorName(info.type) + ">" + info.condition + "</color>";
}

std::string DebugHelper::DetailText(const DebugInfo& info) {
    return ShortTime(info.now) + ":<color=" + ColorName(info.type) + ">" + info.condition + "</color>\n" +
           info.stackTrace;
}

engine::Transform* DebugHelper::Find(const std::string& path) { return TransformExtension::FindPath(transform(), path); }

void DebugHelper::Initialized() {
    // A second press of the notice must not wire everything again: it only brings the panel back.
    if (wired_) {
        gameObject().SetActive(true);
        return;
    }
    // Set before the wiring, so a call arriving during WireViews takes the branch above and adds
    // no second set of listeners.
    wired_ = true;
    EscapeInputHelper::Get().Append(PressBackEventHandler::Bind(this, &DebugHelper::PressBack),
                                    std::numeric_limits<int>::min());
    WireViews();
}

void DebugHelper::WireViews() {
    engine::Handle<DebugHelper> self(this);
    engine::ui::Button* button = nullptr;
    // The button is wired only when its view exists too, and the view starts hidden so that the
    // first press opens it.
    if (TransformExtension::FindType(transform(), kLogButton, button) && Find(kLogView)) {
        Hide(kLogView);
        button->onClick().AddListener([self] {
            if (self) self->Toggle(kLogView);
        });
    }
    WireConsole();
    if (TransformExtension::FindType(transform(), kSettingButton, button) && Find(kSettingView)) {
        Hide(kSettingView);
        button->onClick().AddListener([self] {
            if (self) self->Toggle(kSettingView);
        });
    }
    if (TransformExtension::FindType(transform(), kSettingView, button)) {
        button->onClick().AddListener([self] {
            if (self) self->Hide(kSettingView);
        });
    }
}

// Finds the list and gives it the row template that both log views use, taken from a throwaway row
// that is then destroyed. Null means the list is missing; when only the row prefab is missing, the
// list is still returned, without a template.
ListView* DebugHelper::RowList(const std::string& path) {
    ListView* list = nullptr;
    if (!TransformExtension::FindType(transform(), path, list)) return nullptr;
    engine::GameObject* made = PrefabSource::Create(kRow, nullptr);
    if (!made) return list;
    list->AddItemTemplate(kRow, engine::Template::FromObject(*made));
    made->SetActive(false);
    made->world().Destroy(*made);
    return list;
}

// Without the detail view or the log list nothing here is wired, and message capture does not
// start either.
void DebugHelper::WireConsole() {
    if (!Find(kLogDetailView)) return;
    ListView* list = RowList(kLogView);
    if (!list) return;
    engine::Handle<DebugHelper> self(this);
    engine::ui::Button* close = nullptr;
    if (TransformExtension::FindType(transform(), kDetailButton, close)) {
        close->onClick().AddListener([self] {
            if (self) self->Hide(kLogDetailView);
        });
    }
    console_ = engine::Handle<ListView>(list);
    // The list starts empty even if messages from an earlier panel are stored; the next captured
    // message sets the count to the full store size and brings them in.
    list->Initialize(0, [self](ListView& view, int index) -> ListViewItem* {
        return self ? self->ConsoleRow(view, index) : nullptr;
    });
    auto& state = DebugHelperState::Get();
    // Capture starts here and never stops, also while the panel is hidden.
    if (!state.hooks) state.hooks = std::make_unique<engine::LogHooks>();
    state.hooks->AddMainThreadListener([self](const engine::LogEntry& entry) {
        if (self) self->OnLog(entry);
    });
}

void DebugHelper::OnLog(const engine::LogEntry& entry) {
    auto& logs = DebugHelperState::Get().logs;
    logs.push_back({entry.text, entry.stackTrace, entry.type, world().clock().Now()});
    // A row built while the count changes may log in turn; that message is kept and shown next time.
    static thread_local bool updating = false;
    // With 5 messages stored, a sixth sets the count to 6. If building a row then logs a seventh,
    // it is stored but returns here, and the eighth sets the count to 8. Without this,
    // SetListItemCount would be entered again from within itself.
    if (updating) return;
    updating = true;
    if (ListView* list = console_.get()) list->SetListItemCount(static_cast<int>(logs.size()), false);
    updating = false;
}

ListViewItem* DebugHelper::ConsoleRow(ListView& list, int index) {
    const auto& logs = DebugHelperState::Get().logs;
    if (index < 0 || static_cast<size_t>(index) >= logs.size()) return nullptr;
    ListViewItem* item = list.NewListViewItem(kRow);
    if (!item) return nullptr;
    if (auto* button = item->gameObject().GetComponent<engine::ui::Button>()) {
        // A row the list hands out again would otherwise keep the click of the message it showed
        // before.
        button->onClick().RemoveAllListeners();
        engine::Handle<DebugHelper> self(this);
        // The click keeps the index, not a reference to the message, because a growing vector can
        // move its elements.
        const size_t at = static_cast<size_t>(index);
        button->onClick().AddListener([self, at] {
            if (self) self->ShowDetail(at);
        });
    }
    if (auto* text = FirstText(item->transform())) {
        // RowText's colour tag needs rich text on. LogFileRow turns it off for the same row
        // template, so each method sets it for itself.
        text->richText = true;
        text->SetText(RowText(logs[static_cast<size_t>(index)]));
    }
    RebuildRow(*item);
    return item;
}

void DebugHelper::ShowDetail(size_t index) {
    const auto& logs = DebugHelperState::Get().logs;
    if (index >= logs.size()) return;
    if (auto* view = Find(kLogDetailView)) view->gameObject().SetActive(true);
    engine::ui::Text* text = nullptr;
    if (TransformExtension::FindType(transform(), kDetailText, text)) {
        text->richText = true;
        text->SetText(DetailText(logs[index]));
    }
}

void DebugHelper::WireLogFile() {
    ListView* list = RowList(kLogTxtView);
    if (!list) return;
    logFile_ = engine::Handle<ListView>(list);
    // A missing file name and a failed read both give an empty result, so the view then simply has
    // no rows.
    auto readLines = [] {
        const auto file = LogHelper::FileName();
        if (!file) return std::vector<std::string>{};
        try {
            return FileHelper::ReadAllLines(*file);
        } catch (const std::exception& error) {
            engine::LogWarning(std::string("Developer panel: cannot read the error log: ") + error.what());
            return std::vector<std::string>{};
        }
    };
    logLines_ = readLines();
    engine::Handle<DebugHelper> self(this);
    list->Initialize(0, [self](ListView& view, int index) -> ListViewItem* {
        return self ? self->LogFileRow(view, index) : nullptr;
    });
    Hide(kLogTxtView);
    // This path is SettingView/Viewport/Content/LogButton, a different button from the top-level
    // LogButton that toggles the console.
    AppendButton(std::string(kContent).append("LogButton"), [self, readLines] {
        DebugHelper* panel = self.get();
        if (!panel) return;
        panel->Toggle(kLogTxtView);
        // The file is read again at each press, so lines written since the last one appear. The
        // lines are replaced before the count is set, because LogFileRow reads logLines_ when the
        // list asks for rows.
        panel->logLines_ = readLines();
        if (ListView* view = panel->logFile_.get()) view->SetListItemCount(static_cast<int>(panel->logLines_.size()), true);
    });
}

ListViewItem* DebugHelper::LogFileRow(ListView& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= logLines_.size()) return nullptr;
    ListViewItem* item = list.NewListViewItem(kRow);
    if (!item) return nullptr;
    if (auto* text = FirstText(item->transform())) {
        // A line of the file is shown as written, markup and all.
        text->richText = false;
        text->SetText(logLines_[static_cast<size_t>(index)]);
    }
    RebuildRow(*item);
    return item;
}

// Each call closes at most one view, in the order listed. With only the detail view and the
// console open, the first press hides the detail, the second the console, and a third returns
// false.
bool DebugHelper::PressBack() {
    for (const char* path : {kLogTxtView, kLogDetailView, kLogView, kSettingView}) {
        engine::Transform* view = Find(path);
        if (view && view->gameObject().activeSelf()) {
            view->gameObject().SetActive(false);
            return true;
        }
    }
    return false;
}

void DebugHelper::Toggle(const std::string& path) {
    if (auto* view = Find(path)) view->gameObject().SetActive(!view->gameObject().activeSelf());
}

void DebugHelper::Hide(const std::string& path) {
    if (auto* view = Find(path)) view->gameObject().SetActive(false);
}

bool DebugHelper::AppendButton(const std::string& path, std::function<void()> action) {
    engine::ui::Button* button = nullptr;
    if (!TransformExtension::FindType(transform(), path, button)) return false;
    button->onClick().AddListener(std::move(action));
    return true;
}

bool DebugHelper::AppendInputField(const std::string& content, std::function<void(const std::string&)> action) {
    engine::ui::Button* button = nullptr;
    engine::ui::InputField* input = nullptr;
    // Both parts are found before a listener is added, so an incomplete entry leaves its button
    // untouched.
    if (!TransformExtension::FindType(transform(), content + "/Button", button) ||
        !TransformExtension::FindType(transform(), content + "/Input", input))
        return false;
    engine::Handle<engine::ui::InputField> field(input);
    button->onClick().AddListener([field, action = std::move(action)] {
        if (auto* in = field.get()) action(in->text());
    });
    return true;
}

bool DebugHelper::AppendInputField2(const std::string& content,
                                    std::function<void(const std::string&, const std::string&)> action) {
    engine::ui::Button* button = nullptr;
    engine::ui::InputField* first = nullptr;
    engine::ui::InputField* second = nullptr;
    if (!TransformExtension::FindType(transform(), content + "/Button", button) ||
        !TransformExtension::FindType(transform(), content + "/Input1", first) ||
        !TransformExtension::FindType(transform(), content + "/Input2", second))
        return false;
    engine::Handle<engine::ui::InputField> one(first);
    engine::Handle<engine::ui::InputField> two(second);
    button->onClick().AddListener([one, two, action = std::move(action)] {
        // Both texts are read at the click, and if either field is gone by then the action is not
        // called.
        if (one && two) action(one->text(), two->text());
    });
    return true;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(DebugHelper);

}  // namespace kestova
