/*
 * Holds what the services share: proving who a caller is, limiting new players, and checking the
 * text they send. Authorize is the centre: it looks a player's token up in the cache and then the
 * table, creates an unknown player within the hourly limit of the address, and otherwise compares
 * the token from the request header. Tokens meant for the client gather in handOut, which
 * ExtraState turns into text that ParsePairs can read back. The rest are plain functions over
 * text, among them a JSON check that builds no values.
 */
#include "server/ServiceContext.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace kestova::server {

namespace {

// "a=x;b=y" into pairs; an optional "tokens:" before an entry is skipped.
std::vector<std::pair<std::string, std::string>> ParsePairs(std::string_view text) {
    // For example, "tokens:p1=ab=c; p2=x" gives (p1, ab=c) and (p2, x): the first "=" splits, and
    // later ones belong to the value.
    std::vector<std::pair<std::string, std::string>> pairs;
    // Stops after 64 pairs, which bounds the work one header can cause; whatever follows is
    // ignored.
    while (!text.empty() && pairs.size() < 64) {
        const auto end = text.find(';');
        std::string_view entry = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        // ExtraState writes this prefix, so a client may send an entry back just as it received
        // it.
        if (entry.starts_with("tokens:")) entry.remove_prefix(7);
        const auto equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        pairs.emplace_back(std::string(entry.substr(0, equals)), std::string(entry.substr(equals + 1)));
    }
    return pairs;
}

}  // namespace

// If the header names the same id twice, the first entry counts.
std::optional<std::string> Exchange::PresentedToken(std::string_view playerId) const {
    auto header = call.Header("Kestova-Tokens");
    if (!header) return std::nullopt;
    for (auto& [id, token] : ParsePairs(*header))
        if (id == playerId) return token;
    return std::nullopt;
}

std::optional<std::string> Exchange::ProvenSocialId() const {
    auto header = call.Header("Kestova-Social");
    if (!header) return std::nullopt;
    auto pairs = ParsePairs(*header);
    // One request proves one network user, so a header with several pairs proves none.
    if (pairs.size() != 1) return std::nullopt;
    auto user = context.socialUsers.find(pairs[0].first);
    // An unknown user and a wrong token both read as no proof, and the callers cannot tell them
    // apart.
    if (user == context.socialUsers.end() || user->second.token != pairs[0].second) return std::nullopt;
    return user->first;
}

// Must be called with lock_ held, as Allows and Take do, and the reference must not outlive that
// lock. The hour is a fixed window from the first use of a key, not a sliding one.
RateLimit::Window& RateLimit::Current(const std::string& key, std::int64_t now) {
    constexpr std::int64_t kHour = 36'000'000'000;
    // Windows that ended hold nothing; dropping them keeps the table to the keys of the last hour.
    if (windows_.size() > 4096)
        std::erase_if(windows_, [&](const auto& entry) { return now - entry.second.start >= kHour; });
    Window& window = windows_[key];
    // A clock set back would leave the window's start in the future, so that case opens a new
    // window too.
    if (now - window.start >= kHour || now < window.start) window = {now, 0};
    return window;
}

// Only asks and does not count. Authorize calls Take once the player exists, so a creation that
// fails uses up nothing.
bool RateLimit::Allows(const std::string& key, std::int64_t now, int limit) {
    std::lock_guard guard(lock_);
    return Current(key, now).count < limit;
}

void RateLimit::Take(const std::string& key, std::int64_t now) {
    std::lock_guard guard(lock_);
    ++Current(key, now).count;
}

std::optional<std::string> TokenCache::Find(const std::string& playerId) {
    std::lock_guard guard(lock_);
    auto it = tokens_.find(playerId);
    if (it == tokens_.end()) return std::nullopt;
    // Returned as a copy, since the entry may be cleared once the lock is released.
    return it->second;
}

void TokenCache::Keep(const std::string& playerId, const std::string& token) {
    std::lock_guard guard(lock_);
    // A full cache is emptied as a whole. That costs speed but loses nothing, as Authorize reads a
    // missing token from the table again.
    if (tokens_.size() >= kMaxPlayers) tokens_.clear();
    // emplace leaves an existing entry as it is, so code that changes a player's token would also
    // have to remove the old one from the cache.
    tokens_.emplace(playerId, token);
}

// Returns None when the caller may act as this player, which also assures the caller that playerId
// is present and well formed. An unknown id is created on the spot, so call it after checks that
// should stop a request without leaving a player behind.
std::int32_t Exchange::Authorize(const std::optional<std::string>& playerId) {
    if (!playerId || !IsValidPlayerId(*playerId)) return ServerError::InvalidParameter;
    // "Admin" has the form of a player id but names the operator's side in messages, so it must
    // not become a player.
    if (*playerId == "Admin") return ServerError::NoPermission;
    Database& db = this->db();
    // Only a token that was found is cached. An absent player is not remembered, so the second
    // call below really looks at the table again.
    auto known = [&]() -> std::optional<std::string> {
        if (auto kept = context.tokens.Find(*playerId)) return kept;
        Statement row = db.Prepare("SELECT token FROM players WHERE player_id = ?1");
        row.Bind(*playerId);
        if (!row.Step()) return std::nullopt;
        std::string token = row.Text(0);
        context.tokens.Keep(*playerId, token);
        return token;
    };
    auto token = known();
    if (!token) {
        // A reader cannot insert, so the call is given up here, before anything has been changed.
        if (reader) throw NeedsWriter{};
        Database::Transaction transaction(db);
        // Another request may have created it since.
        token = known();
        // If another request did create the player, control falls through to the token comparison
        // below, as for any known player.
        if (!token) {
            const int limit = context.options.limits.playersPerAddress;
            if (!context.newPlayers.Allows(call.peer, Now(), limit)) {
                std::fprintf(stderr, "kestova-backend: %s created %d players this hour; %s refused\n",
                             call.peer.c_str(), limit, playerId->c_str());
                // Leaves the transaction without a Commit; nothing has been written at this point.
                return ServerError::TooManyRequests;
            }
            const std::string fresh = context.NewId();
            db.Prepare("INSERT INTO players (player_id, token, token_shown, created) VALUES (?1, ?2, 1, ?3)")
                .Bind(*playerId, fresh, Now())
                .Run();
            // Commit comes before Take and handOut: if it throws, the address is not charged and
            // no token is queued for a player that was not stored.
            transaction.Commit();
            context.newPlayers.Take(call.peer, Now());
            handOut.emplace_back(*playerId, fresh);
            // No token is asked for here, since the client cannot have one before this reply.
            return ServerError::None;
        }
    }
    auto presented = PresentedToken(*playerId);
    if (!presented || *presented != *token) return ServerError::NoPermission;
    return ServerError::None;
}

// Finds a player the caller can prove without being told which: the first header entry whose token
// matches the table. Unlike Authorize it creates nobody.
std::optional<std::string> Exchange::TokenHolder() {
    auto header = call.Header("Kestova-Tokens");
    if (!header) return std::nullopt;
    for (auto& [id, token] : ParsePairs(*header)) {
        if (!IsValidPlayerId(id)) continue;
        Statement row = db().Prepare("SELECT token FROM players WHERE player_id = ?1");
        row.Bind(id);
        if (row.Step() && row.Text(0) == token) return id;
    }
    return std::nullopt;
}

// Queues a player's token for the reply without checking the caller, so the caller of this method
// must have settled that right. An unknown id is ignored, and an id already queued is not added
// twice.
void Exchange::HandToken(const std::string& playerId) {
    Statement known = db().Prepare("SELECT token FROM players WHERE player_id = ?1");
    known.Bind(playerId);
    if (!known.Step()) return;
    for (const auto& [id, token] : handOut)
        if (id == playerId) return;
    handOut.emplace_back(playerId, known.Text(0));
}

// Two tokens give "tokens:p1=abc;tokens:p2=def". The format relies on ids without ";" or "=",
// which IsValidPlayerId ensures.
std::string Exchange::ExtraState() const {
    std::string text;
    for (const auto& [id, token] : handOut) {
        if (!text.empty()) text += ';';
        text += "tokens:" + id + "=" + token;
    }
    return text;
}

Answer NoSuchCommand() {
    Answer answer;
    answer.status = 404;
    return answer;
}

bool IsValidPlayerId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        // Beyond bounding storage, this narrow set lets an id go into the token text and the log
        // line without escaping.
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            point = c & 0x07;
        } else {
            return false;
        }
        // Refuses a sequence cut off by the end of the text, and keeps the loop below from reading
        // past it.
        if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
            point = (point << 6) | (next & 0x3F);
        }
        // Smallest code point for each number of extra bytes, to refuse overlong forms: C0 AF
        // decodes to 0x2F, below 0x80. Surrogates are refused as well, so ED A0 80, which is
        // 0xD800, fails.
        static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

namespace {

// Scanners over one token at text[at], moving at past it; false for anything a strict parser refuses.
struct JsonScanner {
    std::string_view text;
    std::size_t at = 0;

    bool More() const { return at < text.size(); }
    // Needs More() to hold, so callers test that first.
    char Peek() const { return text[at]; }
    void SkipSpace() {
        while (More() && (Peek() == ' ' || Peek() == '\n' || Peek() == '\r' || Peek() == '\t')) ++at;
    }
    bool Digit() const { return More() && Peek() >= '0' && Peek() <= '9'; }

    // Four hex digits after "\u".
    bool CodeUnit(std::uint32_t& unit) {
        // Too few characters left is a refusal; the loop below relies on four being there.
        if (text.size() - at < 4) return false;
        unit = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[at++];
            int value = -1;
            if (c >= '0' && c <= '9') value = c - '0';
            if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
            if (value < 0) return false;
            unit = unit * 16 + static_cast<std::uint32_t>(value);
        }
        return true;
    }

    // Expects at on the opening quote. Bytes from 0x80 up pass unchecked, so UTF-8 has to be
    // checked separately, as Upload does.
    bool String() {
        ++at;  // the opening quote
        while (More()) {
            const auto c = static_cast<unsigned char>(text[at++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (!More()) return false;
            const char escape = text[at++];
            if (escape != 'u') {
                if (std::string_view("\"\\/bfnrt").find(escape) == std::string_view::npos) return false;
                continue;
            }
            std::uint32_t unit = 0;
            if (!CodeUnit(unit)) return false;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // A high surrogate needs its low one at once.
                if (text.substr(at, 2) != "\\u") return false;
                at += 2;
                if (!CodeUnit(unit) || unit < 0xDC00 || unit > 0xDFFF) return false;
            }
        }
        return false;
    }

    bool Number() {
        const std::size_t start = at;
        if (Peek() == '-') ++at;
        if (!Digit()) return false;
        // A leading zero ends the whole part. In "01" the number is "0", and IsJson then refuses
        // the "1" that follows.
        if (Peek() == '0') {
            ++at;
        } else {
            while (Digit()) ++at;
        }
        // Includes a minus sign, which makes the estimate below one too high; at worst that causes
        // a conversion that was not needed.
        const std::size_t wholeDigits = at - start;
        if (More() && Peek() == '.') {
            ++at;
            if (!Digit()) return false;
            while (Digit()) ++at;
        }
        long exponent = 0;
        if (More() && (Peek() == 'e' || Peek() == 'E')) {
            ++at;
            bool negative = false;
            if (More() && (Peek() == '+' || Peek() == '-')) negative = text[at++] == '-';
            if (!Digit()) return false;
            // The exponent stops growing at 100,000, so a very long one cannot overflow; it is far
            // past a double's range by then.
            for (; Digit(); ++at)
                if (exponent < 100'000) exponent = exponent * 10 + (Peek() - '0');
            if (negative) exponent = -exponent;
        }
        // Well inside a double's range needs no conversion; near or past its edge the conversion says.
        if (static_cast<long>(wholeDigits) + exponent < 300) return true;
        double value = 0;
        const auto result = std::from_chars(text.data() + start, text.data() + at, value);
        return result.ec == std::errc{};
    }

    bool Word(std::string_view word) {
        // Does not look at what follows the word; in "nullx" it is IsJson that refuses the "x".
        if (text.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }

    bool Scalar() {
        switch (Peek()) {
            case '"':
                return String();
            case 't':
                return Word("true");
            case 'f':
                return Word("false");
            case 'n':
                return Word("null");
            default:
                return Peek() == '-' || Digit() ? Number() : false;
        }
    }

    // A member's name and its colon.
    bool Name() {
        SkipSpace();
        if (!More() || Peek() != '"' || !String()) return false;
        SkipSpace();
        if (!More() || Peek() != ':') return false;
        ++at;
        return true;
    }
};

}  // namespace

bool IsJson(std::string_view text) {
    JsonScanner scan{text};
    // An explicit stack in place of recursion, so deep nesting takes heap memory and not the
    // thread's stack.
    std::vector<char> open;  // the closing bracket of each container around the next value
    for (;;) {
        // A value.
        scan.SkipSpace();
        if (!scan.More()) return false;
        const char c = scan.Peek();
        if (c == '{' || c == '[') {
            ++scan.at;
            const char close = c == '{' ? '}' : ']';
            scan.SkipSpace();
            // An empty container is a finished value and goes on to the loop below. Any other is
            // pushed, and the outer loop reads its first value.
            if (scan.More() && scan.Peek() == close) {
                ++scan.at;
            } else {
                open.push_back(close);
                if (close == '}' && !scan.Name()) return false;
                continue;
            }
        } else if (!scan.Scalar()) {
            return false;
        }
        // What follows a value: the next member or element, or the ends of containers.
        for (;;) {
            scan.SkipSpace();
            // With no container open the outermost value has ended, and only white space may
            // follow.
            if (open.empty()) return !scan.More();
            if (!scan.More()) return false;
            if (scan.Peek() == open.back()) {
                ++scan.at;
                open.pop_back();
                continue;
            }
            if (scan.Peek() != ',') return false;
            ++scan.at;
            // After a comma an object needs a name and an array a value, so both {"a":1,} and [1,]
            // are refused.
            if (open.back() == '}' && !scan.Name()) return false;
            break;
        }
    }
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    // Counts the bytes that begin a character, which is right only for valid UTF-8.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string Utf8Cut(std::string_view text, std::size_t characters) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts just before the character that would exceed the limit, so none is split: "añb"
            // cut to 2 keeps three bytes, "añ".
            if (count == characters) return std::string(text.substr(0, i));
            ++count;
        }
    }
    return std::string(text);
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Absent gives an empty name and invalid UTF-8 gives nothing, so callers must test the result
// before using it. A name over 32 characters is shortened, not refused.
std::optional<std::string> PlayerName(const std::optional<std::string>& name) {
    if (!name) return std::string();
    if (!IsValidUtf8(*name)) return std::nullopt;
    return Utf8Cut(*name, 32);
}

std::string Avatar(const std::optional<std::string>& avatar) {
    if (!avatar) return {};
    // Only the exact texts "Avatars/1.png" to "Avatars/17.png" are kept. Anything else becomes
    // empty text, so a bad avatar does not fail the request.
    for (int i = 1; i <= 17; ++i)
        if (*avatar == "Avatars/" + std::to_string(i) + ".png") return *avatar;
    return {};
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    // Bytes outside A to Z stay as they are, so UTF-8 text keeps its other characters and the
    // result does not depend on a locale.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace kestova::server
