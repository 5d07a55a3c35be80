/*
 * Plays one level a set number of times and writes the results as a table. The title screen opens
 * first, then the shared bundles and those of the last played room load, and only then does the
 * first level screen open with an AIPlayer on it. Each ending goes to EndPlayScene, which either
 * starts the next run or saves the table and quits. A shared Series, kept alive by the callbacks
 * that capture it, carries the state along this path, and its `run` and `over` fields let late
 * callbacks be told from current ones.
 */
#include "devtools/AIPlayerHelper.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

#include "devtools/AIPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/JoinText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "engine/ui/Text.h"
#include "framework/FileHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "level/PlayScene.h"
#include "meta/DecorationHelper.h"
#include "meta/HomeScene.h"
#include "meta/Navigation.h"

namespace kestova {
namespace {

const SceneEffect kFadeIn = &SceneEffects::ColorFadeInEffect;
const SceneEffect kFadeOut = &SceneEffects::ColorFadeOutEffect;

// The run state of one call of StartAILogic.
struct Series {
    LevelConfig levelConfig;
    int level = 0;
    // Runs still to be recorded, the current one included; EndPlayScene counts it down.
    int totalNumber = 0;
    std::vector<PlayData> playDatas;
    engine::Handle<HomeScene> loading;
    AIPlayerHelper::Finished finished;
    engine::World* world = nullptr;
    // The run being played, counted from 1; a run's result is taken once.
    int run = 0;
    int watchdogRuns = 0;
    bool over = false;
};

// Marks the series as over before calling out, so a callback that arrives during `finished` is
// dropped. The run count is that of the recorded results: a series that fails to open its third
// screen reports 2.
void Finish(Series& series, AIPlayerHelper::Outcome outcome) {
    series.over = true;
    outcome.runs = int(series.playDatas.size());
    outcome.watchdogRuns = series.watchdogRuns;
    if (series.finished) series.finished(outcome);
}

void StartRun(const std::shared_ptr<Series>& series);

void EndPlayScene(const std::shared_ptr<Series>& series, int run, const PlayData& playData) {
    // One run can report twice, through its own result callback and through the watchdog. The
    // first report of run 1 starts run 2, so the second still carries 1 and is ignored; after the
    // last run `over` does the same.
    if (series->over || run != series->run) return;
    series->playDatas.push_back(playData);
    // With a start value of 3 the countdown gives 2 and 1, which start further runs, then 0, which
    // writes the table. A start value of 0 gives -1 and ends after one run.
    series->totalNumber -= 1;
    if (series->totalNumber > 0) {
        StartRun(series);
        return;
    }
    AIPlayerHelper::Outcome outcome;
    outcome.file = AIPlayerHelper::ResultFile(series->level);
    try {
        // A failed save is caught below and leaves `written` false; the series still finishes and
        // quits.
        FileHelper::SaveText(outcome.file.string(), AIPlayerHelper::ResultText(series->playDatas));
        outcome.written = true;
        engine::LogInfo("Automatic player: " + std::to_string(series->playDatas.size()) + " runs of level " +
                        std::to_string(series->level) + " written to " + outcome.file.string());
    } catch (const std::exception& error) {
        engine::LogError("Automatic player: cannot write " + outcome.file.string() + ": " + error.what());
    }
    engine::World* world = series->world;
    Finish(*series, outcome);
    if (world) world->RaiseQuit();
}

void StartRun(const std::shared_ptr<Series>& series) {
    const bool first = series->run == 0;
    auto* screen = MySceneManager::GetBack().Navigation<PlayScene>(PlayScene::kPrefab, kFadeIn, kFadeOut);
    if (!screen) {
        engine::LogError(engine::JoinText("Try Play Faild:the level screen template \"", PlayScene::kPrefab,
                                          "\" is missing"));
        AIPlayerHelper::Outcome outcome;
        outcome.stopped = true;
        Finish(*series, outcome);
        return;
    }
    // Numbered only once the screen exists and before OnStart, because both callbacks capture the
    // number to identify their run. Each run is handed its own clone of the level, and the series
    // keeps its config for the next.
    const int run = ++series->run;
    screen->OnStart(AIPlayerHelper::kPlayType, series->level, {}, series->levelConfig.Clone(),
                    [series, run](const PlayData& data) { EndPlayScene(series, run, data); });
    auto& player = screen->gameObject().AddComponent<AIPlayer>();
    player.watchdogEnd = [series, run](const PlayData& data) {
        // The guard of EndPlayScene is needed here too, since the counter goes up before that call
        // and would otherwise include a run already recorded.
        if (series->over || run != series->run) return;
        ++series->watchdogRuns;
        EndPlayScene(series, run, data);
    };
    if (first) return;
    // From the second run on, the label counts the runs left, the one starting included.
    engine::ui::Text* label = nullptr;
    // In a series of five the second run shows 4 and the last shows 1.
    if (TransformExtension::FindType(screen->transform(), AIPlayerHelper::kLevelLabel, label))
        label->SetText(std::to_string(series->totalNumber));
}

void LoadRoomAndPlay(const std::shared_ptr<Series>& series) {
    std::vector<std::string> details;
    try {
        std::optional<RoomConfig> room = DecorationHelper::GetLastPlayRoomConfig();
        // Thrown to reach the catch below, so a missing configuration and an error while reading
        // it stop the series in the same way.
        if (!room)
            throw std::runtime_error("no room configuration for the last played room \"" +
                                     DecorationHelper::GetLastPlayRoomId() + "\"");
        details = room->details_v2();
    } catch (const std::exception& error) {
        engine::LogError(std::string("Try Play Faild:") + error.what());
        AIPlayerHelper::Outcome outcome;
        outcome.stopped = true;
        Finish(*series, outcome);
        return;
    }
    KestovaHelper::LoadBundles(*series->world, details, [series] {
        if (series->over) return;
        // Real time, fixed steps: every wait and animation and a time level's clock run as in play.
        series->world->SetTimeScale(1);
        // The title stays up until the room's bundles have loaded. The handle is empty if the
        // screen has gone by then.
        if (HomeScene* title = series->loading.get()) MySceneManager::GetFront().Close(title, kFadeOut, kFadeIn);
        StartRun(series);
    });
}

}  // namespace

void AIPlayerHelper::StartAILogic(const LevelConfig& levelConfig, int level, int totalNumber, Finished finished) {
    auto series = std::make_shared<Series>();
    // Cloned because the runs go on after this call has returned, when the caller's config may no
    // longer exist.
    series->levelConfig = levelConfig.Clone();
    series->level = level;
    series->totalNumber = totalNumber;
    series->finished = std::move(finished);
    series->world = engine::World::Current();
    auto* title = MySceneManager::GetFront().Popup<HomeScene>(HomeScene::kPrefab, kFadeIn);
    if (!title || !series->world) {
        engine::LogError(engine::JoinText("Try Play Faild:the title screen template \"", HomeScene::kPrefab,
                                          "\" is missing"));
        Outcome outcome;
        outcome.stopped = true;
        // On this path `finished` is called before StartAILogic returns, so the caller must have
        // everything it uses ready beforehand.
        Finish(*series, outcome);
        return;
    }
    series->loading = engine::Handle<HomeScene>(*title);
    // The listener can hear the opened state more than once, and the bundles must load a single
    // time. The flag sits behind a pointer because the lambda's own captures are const.
    auto started = std::make_shared<bool>(false);
    title->AddListener([series, started](const std::string& state, BaseScene*) {
        if (state != BaseScene::_Opened || *started) return;
        *started = true;
        KestovaHelper::LoadBundles(*series->world,
                                   {"common.assetbundle", "match3.assetbundle", "config.assetbundle",
                                    "city.assetbundle"},
                                   [series] { LoadRoomAndPlay(series); });
    });
}

// The %g form drops trailing zeros and turns to an exponent for very small or large values, so
// 0.00001 becomes "1e-05" and then "1E-05".
std::string AIPlayerHelper::FormatSingle(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", double(value));
    std::string out = text;
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

// Lost runs count in both averages. Two wins with 5 and 4 moves left and one loss with 0 give a
// win rate of 0.6666667 and an average of 3. An empty list gives 0 for both instead of dividing by
// zero.
std::string AIPlayerHelper::ResultText(const std::vector<PlayData>& playDatas) {
    int won = 0, remain = 0;
    for (const PlayData& data : playDatas) {
        won += data.isCompleted ? 1 : 0;
        remain += data.remain_step;
    }
    const float count = float(playDatas.size());
    const float winRate = count > 0 ? float(won) / count : 0;
    const float average = count > 0 ? float(remain) / count : 0;
    std::string text = "win_rate,remain_step_average\n";
    text += FormatSingle(winRate) + "," + FormatSingle(average) + "\n";
    text += "is_completed,remain_step\n";
    for (const PlayData& data : playDatas)
        text += std::string(data.isCompleted ? "True" : "False") + "," + std::to_string(data.remain_step) + "\n";
    return text;
}

std::filesystem::path AIPlayerHelper::ResultFile(int level) {
    return engine::Folders::Instance().persistentDataPath() / "Output" / (std::to_string(level) + ".csv");
}

}  // namespace kestova
