/*
 * Sends GET and POST calls to the back end, lets one call of each identity run at a time, and
 * keeps the per-player tokens that go out in a header. The public calls wrap their callback and go
 * through Send, which claims the identity, builds path, arguments and headers, and releases the
 * identity when the reply arrives. While the player has no token, one call to the player, team or
 * message address goes ahead and others of that kind are held until it is done. Tokens are loaded
 * from the preferences on first use and saved when one changes.
 */
#include "framework/backend/ApiHelper.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "framework/GameDataHelper.h"
#include "framework/PlatformHelper.h"
#include "framework/SavedValue.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/StringExtension.h"

namespace kestova {

namespace {

// Strips slashes at both ends, so "\a\b/" becomes "a/b"; slashes inside stay, among them the pair
// after a URL scheme. A text of slashes alone gives an empty one.
std::string Trim(std::string part) {
    std::replace(part.begin(), part.end(), '\\', '/');
    const auto first = part.find_first_not_of('/');
    if (first == std::string::npos) return {};
    const auto last = part.find_last_not_of('/');
    return part.substr(first, last - first + 1);
}

}  // namespace

namespace {

constexpr std::size_t kMaxTokens = 64;
constexpr std::size_t kMaxTokenText = 128;

// Allows 1 to 128 letters, digits, '-' and '_'. As ';' and '=' are refused, ids and tokens can be
// joined as "a=x;b=y" and split again without escaping.
bool IsTokenText(std::string_view text) {
    if (text.empty() || text.size() > kMaxTokenText) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

// "a=x;b=y", each entry perhaps behind "tokens:"; anything else in the text is skipped.
std::vector<std::pair<std::string, std::string>> TokenPairs(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!text.empty()) {
        const auto end = text.find(';');
        std::string_view entry = text.substr(0, end);
        // Moved on before the checks, so that the continue below reaches the next entry instead of
        // repeating this one.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (entry.starts_with("tokens:")) entry.remove_prefix(7);
        const auto equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        // Split at the first '=': "a=x=y" yields the token "x=y", which IsTokenText refuses, so
        // the pair is skipped.
        const auto id = entry.substr(0, equals);
        const auto token = entry.substr(equals + 1);
        if (IsTokenText(id) && IsTokenText(token)) pairs.emplace_back(std::string(id), std::string(token));
    }
    return pairs;
}

}  // namespace

LocalConfig ApiHelper::SettingsFor(const std::string& root, LocalConfig base) {
    // The root "r/" gives "r/container" and so "r/container/storage". Fields of base not assigned
    // below keep their values.
    const std::string container = PathCombine({root, "container"});
    base.SyncTimeServer = container + "/synctime";
    base.GameConfigServer = container + "/gameconfig";
    base.TeamServer = container + "/club";
    base.MessageServer = container + "/message";
    base.PlayerBaseServer = container + "/playerbase";
    base.StorageServer = container + "/storage";
    // The asset gateway's root path, as the shipped address has it.
    base.DownloadServerPath = PathCombine({root, "gateway"}) + "/";
    return base;
}

const std::map<std::string, std::string>& ApiHelper::Tokens() {
    // An empty map still counts as loaded, so the preferences are read once even when nothing was
    // saved.
    if (!tokens_) {
        tokens_.emplace();
        for (auto& [id, token] : TokenPairs(PlayerPrefsHelper::GetString(kTokensKey))) {
            if (tokens_->size() >= kMaxTokens) break;
            (*tokens_)[id] = token;
        }
    }
    return *tokens_;
}

std::optional<std::string> ApiHelper::Token(const std::string& playerId) {
    const auto& tokens = Tokens();
    auto it = tokens.find(playerId);
    if (it == tokens.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ApiHelper::OwnToken() {
    // Read without GetPlayerId, which would give the saved game an id as a side effect.
    const Json& data = GameDataHelper::Get().jsonValue();
    auto id = data.is_object() && data.contains(GameDataHelper::_dataId)
                  ? SavedValue::AsText(data[GameDataHelper::_dataId])
                  : std::nullopt;
    if (!id) return std::nullopt;
    return Token(*id);
}

bool ApiHelper::WaitsForToken(const std::string& baseUrl) {
    const auto& addresses = settings();
    // Other addresses, storage among them, are not held back here; the analytics sender checks for
    // the token itself.
    if (baseUrl != addresses.PlayerBaseServer && baseUrl != addresses.TeamServer &&
        baseUrl != addresses.MessageServer)
        return false;
    return !OwnToken();
}

void ApiHelper::SendHeld() {
    // Lowered before the loop, or each call would be held again.
    firstOut_ = false;
    std::deque<Held> held;
    // Emptied first because Send may fill held_ anew: with three calls and still no token, the
    // first goes out and the other two are held again.
    held.swap(held_);
    for (auto& call : held) {
        // A held call still owns its identity; unless it is released, Send would take the call for
        // a duplicate and drop it.
        running_.erase(CallIdentity(call.post, call.baseUrl, call.command));
        Send(call.post, call.baseUrl, call.command, std::move(call.message), std::move(call.receive));
    }
}

void ApiHelper::KeepTokens(const std::string& extraState) {
    if (!extraState.starts_with("tokens:")) return;
    // Makes sure tokens_ is filled, so the text written below also contains the tokens saved
    // earlier.
    Tokens();
    bool changed = false;
    for (auto& [id, token] : TokenPairs(extraState)) {
        auto it = tokens_->find(id);
        if (it != tokens_->end() && it->second == token) continue;
        // The limit of 64 stops new players only; a player already in the map still gets a changed
        // token.
        if (it == tokens_->end() && tokens_->size() >= kMaxTokens) {
            engine::LogWarning("back-end tokens: too many players; " + id + " not kept");
            continue;
        }
        (*tokens_)[id] = token;
        changed = true;
    }
    if (!changed) return;
    std::string text;
    for (const auto& [id, token] : *tokens_) text += (text.empty() ? "" : ";") + id + "=" + token;
    PlayerPrefsHelper::SetString(kTokensKey, text);
    PlayerPrefsHelper::Store().Save();
}

engine::HttpHeaders ApiHelper::Headers() {
    engine::HttpHeaders headers;
    std::string joined;
    // The tokens of all known players are sent, not just that of the current one.
    for (const auto& [id, token] : Tokens()) joined += (joined.empty() ? "" : ";") + id + "=" + token;
    if (!joined.empty()) headers.emplace_back(kTokensHeader, joined);
    if (socialProvider_) {
        if (auto social = socialProvider_(); social && !social->empty()) headers.emplace_back(kSocialHeader, *social);
    }
    return headers;
}

void ApiHelper::Awake() {
    Configure({}, requestTimeout_);
}

void ApiHelper::Configure(engine::HttpSettings settings, std::chrono::milliseconds requestTimeout) {
    requestTimeout_ = requestTimeout;
    if (http_) http_->AbortAll();
    // The old client's attachment to the world is dropped before the client is destroyed by the
    // next assignment.
    poll_ = {};
    http_ = std::make_unique<engine::HttpClient>(std::move(settings));
    poll_ = http_->AttachTo(world());
}

const LocalConfig& ApiHelper::settings() {
    if (!settings_) settings_ = LocalConfig::GetPlatformOrDefault();
    return *settings_;
}

int ApiHelper::RequestId() {
    return Get().NextRequestId();
}

int ApiHelper::NextRequestId() {
    std::lock_guard guard(requestLock_);
    return ++requestId_;
}

std::string ApiHelper::PathCombine(const std::vector<std::optional<std::string>>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        // Missing and empty parts add no separator: "a/", nothing and "/b" give "a/b".
        if (!part || part->empty()) continue;
        std::string trimmed = Trim(*part);
        if (trimmed.empty()) continue;
        if (!joined.empty()) joined += '/';
        joined += trimmed;
    }
    return joined;
}

std::string ApiHelper::CallIdentity(bool post, const std::string& baseUrl, std::optional<int> command) {
    // For example "Post_r/container/storage_101". The message is not part of it, so two writes
    // with different contents count as the same call.
    std::string identity = std::string(post ? "Post_" : "Get_") + baseUrl;
    if (command) identity += "_" + std::to_string(*command);
    return identity;
}

ApiHelper::Receive ApiHelper::Raw(RawCallback callback) {
    return [callback = std::move(callback)](const engine::WebRequest* r) {
        if (!callback) return;
        Bytes body;
        // A null request, which Send passes when there was no address, ends up as a failure
        // without a body.
        const bool ok = ReplyBody(r, body);
        Notify([&] { ok ? callback(true, std::move(body)) : callback(false, std::nullopt); });
    };
}

void ApiHelper::HttpGet(const std::string& baseUrl, std::optional<int> command, std::optional<Bytes> message,
                        RawCallback callback) {
    Send(false, baseUrl, command, std::move(message), Raw(std::move(callback)));
}

void ApiHelper::HttpPost(const std::string& baseUrl, std::optional<int> command, std::optional<Bytes> message,
                         RawCallback callback) {
    Send(true, baseUrl, command, std::move(message), Raw(std::move(callback)));
}

bool ApiHelper::ReplyBody(const engine::WebRequest* request, Bytes& body) {
    if (!request || !request->IsDone() || request->isNetworkError()) return false;
    // An error page is never a reply: it must not replace cached configuration or move the clock.
    if (request->isHttpError()) {
        engine::LogWarning("back-end " + request->url() + " answered HTTP " +
                           std::to_string(request->responseCode()));
        return false;
    }
    // An empty body counts as a failure too; body is left untouched whenever the result is false.
    if (request->bytes().empty()) return false;
    body = request->bytes();
    return true;
}

void ApiHelper::Send(bool post, const std::string& baseUrl, std::optional<int> command,
                     std::optional<Bytes> message, Receive receive) {
    if (!post && baseUrl.empty()) {
        receive(nullptr);
        return;
    }
    const std::string identity = CallIdentity(post, baseUrl, command);
    // A duplicate is dropped without running its callback, so a caller that depends on the answer
    // has to ask IsRunning first.
    if (running_.count(identity)) return;
    running_.insert(identity);
    // Decided once and carried along: the reply may bring the token, and asking again then would
    // leave firstOut_ set and the held calls waiting.
    const bool first = WaitsForToken(baseUrl);
    if (first && firstOut_) {
        // The identity stays claimed while the call is held, so repeats of it are dropped
        // meanwhile.
        held_.push_back({post, baseUrl, command, std::move(message), std::move(receive)});
        return;
    }
    if (first) firstOut_ = true;
    const int id = NextRequestId();

    // The command becomes the last path segment: "r/container/storage" with 101 gives
    // "r/container/storage/101".
    const std::string path = command ? PathCombine({baseUrl, std::to_string(*command)}) : Trim(baseUrl);
    std::optional<std::string> args;
    if (message) {
        const std::string raw(message->begin(), message->end());
        // Base64 text may contain '+', '/' and '=', which have meanings of their own in a query,
        // hence the escaping.
        args = PlatformHelper::EscapeUriData(StringExtension::TOBase64(raw));
    }
    engine::RequestOptions options;
    options.totalTimeout = requestTimeout_;
    options.headers = Headers();
    auto done = [this, identity, first, receive = std::move(receive)](const engine::WebRequest& request) {
        // Released first, so the callback may send the same call again.
        running_.erase(identity);
        receive(&request);
        // Runs after the callback, so a token stored there is already in the headers of the held
        // calls.
        if (first) SendHeld();
    };
    try {
        if (post) {
            engine::FormFields fields;
            if (args) fields = {{"requestId", std::to_string(id)}, {"args", *args}};
            http_->PostForm(path, fields, std::move(options), std::move(done));
        } else {
            std::string url = path + "?requestId=" + std::to_string(id);
            if (args) url += "&args=" + *args;
            http_->Get(url, std::move(options), std::move(done));
        }
    } catch (const std::exception& error) {
        // No reply will come for this call, so its identity is released and the held calls are
        // started from here.
        running_.erase(identity);
        engine::LogError(std::string("back-end request not sent: ") + error.what());
        if (first) SendHeld();
    }
}

}  // namespace kestova
