/*
 * Plays a social network in memory from a fixed table of users. Calls such as Init, login, graph
 * requests and app requests work out an answer and hand it to Deliver, and Poll runs the callbacks
 * once their delay has passed, so nothing is answered unless Poll is called. Logins and dialogs
 * are decided by a queued script if there is one, else by the panel if one is set, else by a
 * default script. session_ names the signed-in user and is mirrored to the session file; a stored
 * session takes effect only when Init succeeds.
 */
#include "engine/platform/SimulatedSocialNetwork.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using nlohmann::json;

// Ids stay strings and may be longer than an integer type holds; callers that convert to a number
// check the length themselves. Empty text is refused.
bool AllDigits(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A missing key or a value of another type reads as empty text, so callers need only one check and
// no exception is thrown.
std::string Text(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t limit) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // The size is checked before anything is read, so an oversized file is never loaded into
    // memory.
    if (error || size > limit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr int kDefaultFriendPage = 25;
constexpr int kMaxFriendPage = 100;

}  // namespace

std::vector<SimulatedSocialUser> SimulatedSocialNetwork::ParseUsers(std::string_view jsonText) {
    std::vector<SimulatedSocialUser> users;
    JsonCheck check;
    const json table = ParseBounded(JsonKind::Table, jsonText, &check);
    if (!table.is_array()) {
        LogError("simulated social users: not a JSON array" + (check.ok() ? std::string() : " (" + check.reason + ")"));
        return users;
    }
    // One bad entry does not spoil the table: it is skipped and the rest are kept, in file order.
    for (const auto& entry : table) {
        if (!entry.is_object()) continue;
        SimulatedSocialUser user;
        user.id = Text(entry, "id");
        user.name = Text(entry, "name");
        user.token = Text(entry, "token");
        user.picture = Text(entry, "picture");
        if (!AllDigits(user.id) || user.token.empty()) {
            LogWarning("simulated social users: skipped an entry without a digit id and a token");
            continue;
        }
        if (auto friends = entry.find("friends"); friends != entry.end() && friends->is_array()) {
            // Friend ids need not belong to a user in the table; Candidates treats those that do
            // not as friends who do not play yet.
            for (const auto& id : *friends)
                if (id.is_string() && AllDigits(id.get<std::string>())) user.friends.push_back(id.get<std::string>());
        }
        users.push_back(std::move(user));
    }
    return users;
}

std::vector<SimulatedSocialUser> SimulatedSocialNetwork::LoadUsers(const std::filesystem::path& file) {
    auto text = ReadSmallFile(file, LimitOf(JsonKind::Table).maxBytes);
    if (!text) {
        LogError("simulated social users: cannot read " + file.string());
        return {};
    }
    return ParseUsers(*text);
}

SimulatedSocialNetwork::SimulatedSocialNetwork(std::vector<SimulatedSocialUser> users,
                                               std::filesystem::path sessionFile)
    : users_(std::move(users)), sessionFile_(std::move(sessionFile)) {
    LoadSession();
}

SimulatedSocialNetwork::~SimulatedSocialNetwork() { *alive_ = false; }

const SimulatedSocialUser* SimulatedSocialNetwork::FindUser(const std::string& id) const {
    auto it = std::find_if(users_.begin(), users_.end(), [&](const auto& user) { return user.id == id; });
    return it == users_.end() ? nullptr : &*it;
}

// Queues an answer with due time -1, meaning not yet timed. With duplicate_ set the callback is
// queued twice and so runs twice; the copy is pushed first because the second push moves the
// original away.
void SimulatedSocialNetwork::Deliver(std::function<void()> answer) {
    // The wait starts at the next poll: the network does not know the time before it is polled.
    if (duplicate_) pending_.push_back({-1, delay_, answer});
    pending_.push_back({-1, delay_, std::move(answer)});
}

void SimulatedSocialNetwork::Poll(double unscaledSeconds) {
    now_ = unscaledSeconds;
    // With a delay of 0.5, an answer queued before Poll(10.0) gets due time 10.5 and runs at
    // Poll(10.5). Times must not be negative, or a set due time could be taken for the -1 mark.
    for (auto& p : pending_)
        if (p.due < 0) p.due = now_ + p.delay;
    std::vector<Pending> due;
    // Answers still waiting move to the front and due ones to the back, both in queue order. The
    // small tolerance lets an answer run when rounding leaves the clock just short of its due
    // time.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](const Pending& p) { return p.due > now_ + 1e-9; });
    std::move(split, pending_.end(), std::back_inserter(due));
    // Due answers leave pending_ before they run, because a callback may make a new request and so
    // push to pending_. What it adds waits for the next Poll, even with no delay.
    pending_.erase(split, pending_.end());
    for (auto& p : due) p.answer();
}

// Only a change is reported, and the listener receives the opposite flag: true means the game is
// visible again.
void SimulatedSocialNetwork::Cover(bool covered) {
    if (covered_ == covered) return;
    covered_ = covered;
    if (onVisibility_) onVisibility_(!covered);
}

void SimulatedSocialNetwork::Init(std::function<void()> onInitComplete, std::function<void(bool)> onVisibility) {
    ++initCalls_;
    onVisibility_ = std::move(onVisibility);
    if (initOutcome_ == InitOutcome::NeverAnswer) return;
    // The outcome is fixed at the call, but initialized_ changes only on delivery, so a login made
    // before then is refused. A failed start still calls onInitComplete.
    const bool succeed = initOutcome_ == InitOutcome::Succeed;
    Deliver([this, succeed, done = std::move(onInitComplete)] {
        if (succeed && !initialized_) {
            initialized_ = true;
            // The remembered user is restored only by the first successful start, and only if the
            // table still has that id.
            if (remembered_ && FindUser(*remembered_)) session_ = remembered_;
        }
        if (done) done();
    });
}

std::optional<SocialAccessToken> SimulatedSocialNetwork::CurrentAccessToken() const {
    if (!initialized_ || !session_ || tokenExpired_) return std::nullopt;
    const auto* user = FindUser(*session_);
    if (!user) return std::nullopt;
    return SocialAccessToken{user->id, user->token};
}

void SimulatedSocialNetwork::ExpireSession() {
    tokenExpired_ = true;
    // With no session SaveSession deletes the stored file, so an expired session is not restored
    // in a later run.
    session_.reset();
    SaveSession();
}

// Does not check the id: both login paths look the user up first.
void SimulatedSocialNetwork::SignIn(const std::string& userId) {
    session_ = userId;
    tokenExpired_ = false;
    SaveSession();
}

void SimulatedSocialNetwork::LogInWithReadPermissions(std::vector<std::string> permissions,
                                                      std::function<void(const SocialLoginResult&)> done) {
    loginPermissions_.push_back(std::move(permissions));
    auto answer = [this, done](SocialLoginResult result) {
        Deliver([done, result] {
            if (done) done(result);
        });
    };
    if (!initialized_) {
        answer({false, "the client is not initialised"});
        return;
    }
    // A queued script wins over the panel, so a scripted login never waits for a person.
    if (logins_.empty() && panel_) {
        Cover(true);
        std::weak_ptr<bool> alive = alive_;
        panel_->ShowSignIn(users_, [this, alive, answer](std::optional<std::string> userId) {
            // The panel can answer after this object is gone, so the weak pointer is tested before
            // any member is touched.
            if (alive.expired()) return;
            Cover(false);
            if (userId && FindUser(*userId)) {
                SignIn(*userId);
                answer({});
            } else {
                // Closing the panel and choosing an id that is not in the table both count as a
                // cancelled login.
                answer({true, ""});
            }
        });
        return;
    }
    LoginScript script;
    if (!logins_.empty()) {
        script = std::move(logins_.front());
        logins_.pop_front();
    }
    switch (script.kind) {
        case LoginScript::Kind::SignIn:
            if (!FindUser(script.userId)) {
                answer({false, "unknown user"});
                return;
            }
            SignIn(script.userId);
            answer({});
            return;
        case LoginScript::Kind::Cancel:
            answer({true, ""});
            return;
        case LoginScript::Kind::Fail:
            answer({false, script.error.empty() ? "sign-in failed" : script.error});
            return;
    }
}

void SimulatedSocialNetwork::LogOut() {
    session_.reset();
    // Without this a later Init could sign the same user in again from the remembered id.
    remembered_.reset();
    SaveSession();
}

void SimulatedSocialNetwork::SaveSession() const {
    if (sessionFile_.empty()) return;
    std::error_code error;
    if (!session_) {
        std::filesystem::remove(sessionFile_, error);
        return;
    }
    std::filesystem::create_directories(sessionFile_.parent_path(), error);
    // Written beside the target and renamed over it, so a failed write leaves the earlier session
    // file whole. The inner scope closes the stream before the rename.
    const auto temp = sessionFile_.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << json{{"userId", *session_}}.dump();
        if (!out) {
            LogError("simulated social network: cannot write the session file");
            return;
        }
    }
    std::filesystem::rename(temp, sessionFile_, error);
    if (error) LogError("simulated social network: cannot keep the session file: " + error.message());
}

void SimulatedSocialNetwork::LoadSession() {
    if (sessionFile_.empty() || !std::filesystem::exists(sessionFile_)) return;
    auto text = ReadSmallFile(sessionFile_, 4096);
    // An unreadable file gives a null value, which leads to an empty id and the same warning as a
    // malformed one.
    const json stored = text ? ParseBounded(JsonKind::SavedGame, *text) : json();
    const std::string id = stored.is_object() ? Text(stored, "userId") : std::string();
    if (!AllDigits(id)) {
        LogWarning("simulated social network: the stored session is unreadable; signed out");
        return;
    }
    // Only remembered here; it becomes session_ when Init succeeds.
    remembered_ = id;
}

std::string SimulatedSocialNetwork::UserRecord(const SimulatedSocialUser& user) const {
    json record{{"id", user.id}, {"name", user.name}};
    if (!pictureBase_.empty())
        record["picture"] = {{"data", {{"url", pictureBase_ + user.id + "/picture"}, {"width", 80}, {"height", 80}}}};
    return record.dump();
}

void SimulatedSocialNetwork::GraphRequest(std::string query, GraphMethod method,
                                          std::map<std::string, std::string> parameters,
                                          std::function<void(const SocialGraphResult&)> done) {
    graphCalls_.push_back({std::move(query), method, std::move(parameters)});
    // The answer is worked out now and delivered later, so it reflects the login and requests at
    // the time of the call, not at delivery.
    SocialGraphResult result = Answer(graphCalls_.back());
    Deliver([done, result] {
        if (done) done(result);
    });
}

// The order decides what wins: a set error beats everything, then a scripted reply for this exact
// query, which needs no login, and then the simulated data. Each scripted reply is used once; when
// the list runs dry the simulated answer returns.
SocialGraphResult SimulatedSocialNetwork::Answer(const GraphCall& call) {
    if (!graphError_.empty()) return {"", graphError_};
    if (auto scripted = graphReplies_.find(call.query); scripted != graphReplies_.end() && !scripted->second.empty()) {
        std::string raw = std::move(scripted->second.front());
        scripted->second.pop_front();
        return {std::move(raw), ""};
    }
    if (!IsLoggedIn() || tokenExpired_) return {"", "An active access token must be used"};
    const SimulatedSocialUser* me = FindUser(*session_);
    if (!me) return {"", "An active access token must be used"};

    if (call.method == GraphMethod::Delete) {
        // For a delete the query is the request id itself, and only the recipient can remove it.
        auto it = std::find_if(requests_.begin(), requests_.end(),
                               [&](const auto& r) { return r.id == call.query && r.toId == me->id; });
        if (it == requests_.end()) return {"", "Unsupported delete request"};
        requests_.erase(it);
        return {json{{"success", true}}.dump(), ""};
    }
    if (call.method != GraphMethod::Get) return {"", "Unsupported method"};

    if (call.query == "me") return {UserRecord(*me), ""};
    if (call.query == "me/friends") {
        std::vector<const SimulatedSocialUser*> friends;
        // Friends missing from the table are left out, so they do not count towards total_count or
        // the cursor positions.
        for (const auto& id : me->friends)
            if (const auto* user = FindUser(id)) friends.push_back(user);
        int limit = kDefaultFriendPage;
        if (auto it = call.parameters.find("limit"); it != call.parameters.end()) {
            // At most four digits keeps stoi in range; the clamp then turns "0" into 1 and "500"
            // into 100.
            if (!AllDigits(it->second) || it->second.size() > 4) return {"", "Invalid limit"};
            limit = std::clamp(std::stoi(it->second), 1, kMaxFriendPage);
        }
        size_t start = 0;
        if (auto it = call.parameters.find("after"); it != call.parameters.end()) {
            const std::string& cursor = it->second;
            // A cursor is 'c' and a position in the friend list. With 30 friends and the default
            // limit, the first page ends with "c25", the next holds five and ends with "c30", and
            // "c30" gives an empty page. At most nine digits are allowed, so stoul cannot
            // overflow.
            if (cursor.size() < 2 || cursor[0] != 'c' || !AllDigits(cursor.substr(1)) || cursor.size() > 10)
                return {"", "Invalid cursor"};
            start = static_cast<size_t>(std::stoul(cursor.substr(1)));
        }
        json data = json::array();
        const size_t end = std::min(friends.size(), start + static_cast<size_t>(limit));
        for (size_t i = start; i < end; ++i) data.push_back(json::parse(UserRecord(*friends[i])));
        json reply{{"data", data}};
        // As the network does: cursors on every page that holds entries, none on an empty one.
        if (!data.empty())
            reply["paging"] = {{"cursors", {{"before", "c" + std::to_string(start)}, {"after", "c" + std::to_string(end)}}}};
        reply["summary"] = {{"total_count", friends.size()}};
        return {reply.dump(), ""};
    }
    if (call.query == "me/apprequests") {
        json data = json::array();
        for (const auto& r : requests_) {
            if (r.toId != me->id) continue;
            const auto* from = FindUser(r.fromId);
            data.push_back({{"id", r.id},
                            {"from", {{"id", r.fromId}, {"name", from ? from->name : std::string()}}},
                            {"to", {{"id", me->id}, {"name", me->name}}},
                            {"data", r.data},
                            {"message", r.message}});
        }
        return {json{{"data", data}}.dump(), ""};
    }
    return {"", "Unknown path components: /" + call.query};
}

std::string SimulatedSocialNetwork::NewRequestId(const std::string& toId) {
    // The counter makes the id unique and the recipient follows it, as in "7_1001".
    return std::to_string(nextRequest_++) + "_" + toId;
}

std::vector<SimulatedSocialUser> SimulatedSocialNetwork::Candidates(const SocialAppRequestDialog& dialog) const {
    std::vector<SimulatedSocialUser> out;
    const auto* me = session_ ? FindUser(*session_) : nullptr;
    if (!me) return out;
    auto excluded = [&](const std::string& id) {
        return std::find(dialog.excludeIds.begin(), dialog.excludeIds.end(), id) != dialog.excludeIds.end();
    };
    if (dialog.to) {
        for (const auto& id : *dialog.to) {
            if (excluded(id)) continue;
            if (const auto* user = FindUser(id)) out.push_back(*user);
            else if (AllDigits(id)) out.push_back({id, id, "", "", {}});
        }
        return out;
    }
    const bool nonUsersOnly = dialog.filters && std::find(dialog.filters->begin(), dialog.filters->end(),
                                                          "app_non_users") != dialog.filters->end();
    for (const auto& id : me->friends) {
        if (excluded(id)) continue;
        const auto* user = FindUser(id);
        // Friends outside the table do not play yet.
        if (nonUsersOnly == (user == nullptr)) out.push_back(user ? *user : SimulatedSocialUser{id, id, "", "", {}});
    }
    return out;
}

SocialAppRequestResult SimulatedSocialNetwork::Send(const SocialAppRequestDialog& dialog,
                                                    std::vector<std::string> recipients) {
    // Extra recipients are cut from the end: with a maximum of 2, three names keep the first two.
    // An unset or negative maximum means no limit. The result lists only those kept.
    if (dialog.maxRecipients && *dialog.maxRecipients >= 0 &&
        recipients.size() > static_cast<size_t>(*dialog.maxRecipients))
        recipients.resize(static_cast<size_t>(*dialog.maxRecipients));
    // session_ must be set; AppRequest checks the login before each path that leads here.
    for (const auto& to : recipients) requests_.push_back({NewRequestId(to), *session_, to, dialog.data, dialog.message});
    return {std::move(recipients), false, ""};
}

void SimulatedSocialNetwork::AppRequest(SocialAppRequestDialog dialog,
                                        std::function<void(const SocialAppRequestResult&)> done) {
    dialogsOpened_.push_back(dialog);
    auto answer = [this, done](SocialAppRequestResult result) {
        Deliver([done, result] {
            if (done) done(result);
        });
    };
    if (!IsLoggedIn() || tokenExpired_) {
        answer({{}, false, "An active access token must be used"});
        return;
    }
    auto candidates = Candidates(dialog);
    if (dialogs_.empty() && panel_) {
        Cover(true);
        std::weak_ptr<bool> alive = alive_;
        panel_->ShowAppRequest(dialog, candidates,
                               [this, alive, answer, dialog](std::optional<std::vector<std::string>> recipients) {
                                   if (alive.expired()) return;
                                   Cover(false);
                                   // The player may have been signed out while the panel was open,
                                   // so the login is checked again and its loss counts as a
                                   // cancel.
                                   if (!recipients || !IsLoggedIn()) {
                                       answer({{}, true, ""});
                                       return;
                                   }
                                   answer(Send(dialog, std::move(*recipients)));
                               });
        return;
    }
    DialogScript script;
    if (!dialogs_.empty()) {
        script = std::move(dialogs_.front());
        dialogs_.pop_front();
    }
    switch (script.kind) {
        case DialogScript::Kind::Send: {
            std::vector<std::string> recipients;
            // Scripted recipients are taken as given, without the candidate rules; with none
            // given, every candidate receives the request.
            if (script.recipients) recipients = *script.recipients;
            else
                for (const auto& c : candidates) recipients.push_back(c.id);
            answer(Send(dialog, std::move(recipients)));
            return;
        }
        case DialogScript::Kind::Cancel:
            answer({{}, true, ""});
            return;
        case DialogScript::Kind::Fail:
            answer({{}, false, script.error.empty() ? "dialog failed" : script.error});
            return;
    }
}

}  // namespace engine
