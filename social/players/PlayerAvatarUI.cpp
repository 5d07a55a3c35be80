/*
 * Chooses the picture for an avatar widget and sets it on the image at "_background/avatar".
 * UpdatePlayer tries a named avatar first, then the social picture for platform 1, then the
 * default. A social picture comes from the shared map or else from LoadPicture, a routine that
 * reads the disk cache and turns to the network when that fails. A loaded picture goes into the
 * map, so the next widget asking for the same id shows it at once.
 */
#include "social/players/PlayerAvatarUI.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/DecodedImage.h"
#include "engine/platform/Folders.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "framework/FileHelper.h"
#include "framework/StringExtension.h"
#include "framework/TransformExtension.h"
#include "framework/backend/ApiHelper.h"
#include "framework/backend/AssetGateway.h"
#include "framework/backend/ImageSprites.h"
#include "social/players/CityPlayer.h"
#include "social/players/CityPlayerHelper.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

// Binary mode keeps newline translation from altering image bytes. A file that cannot be opened
// gives nullopt, an empty one an empty vector.
std::optional<std::vector<std::uint8_t>> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

bool PlayerAvatarUI::IsBuiltIn(const std::string& avatar) {
    // The whole name must match: "Avatars/17.png" passes, "Avatars/18.png" and "Avatars/01.png" do
    // not.
    for (int n = 1; n <= kBuiltInCount; ++n)
        if (avatar == "Avatars/" + std::to_string(n) + ".png") return true;
    return false;
}

std::string PlayerAvatarUI::PictureAddress(const std::string& socialId) {
    if (!CityPlayerHelper::IsSocialId(socialId)) return {};
    // The local back-end serves the simulated network's pictures beside its services.
    const std::string& playerBase = ApiHelper::Get().settings().PlayerBaseServer;
    // What precedes the marker is kept: "base/container/x" with id "42" gives
    // "base/social/42/picture?width=200&height=200". Without the marker the result is empty and
    // LoadPicture ends at once.
    const auto at = playerBase.find("/container/");
    if (at == std::string::npos) return {};
    return playerBase.substr(0, at) + "/social/" + socialId + "/picture?width=200&height=200";
}

std::string PlayerAvatarUI::CacheFileName(const std::string& address) {
    // The name comes from the full address, so another server or picture size uses another cache
    // file.
    return "Caches/Images/Image_" + StringExtension::TOBase64(address) + ".jpg";
}

void PlayerAvatarUI::ShowAsset(const std::string& name) {
    auto sprite = FindUiSprite(name);
    // A missing sprite is replaced by the default, unless the default itself was the one asked
    // for.
    if (!sprite && name != kDefault) sprite = FindUiSprite(kDefault);
    Show(sprite);
}

void PlayerAvatarUI::Show(const std::shared_ptr<engine::Sprite>& sprite) {
    engine::ui::Image* image = nullptr;
    if (TransformExtension::FindType(transform(), "_background/avatar", image)) image->SetSprite(sprite);
}

void PlayerAvatarUI::UpdatePlayer(const CityPlayer* player) {
    // Stops a load begun for an earlier player, whose picture could otherwise arrive late and
    // replace the one chosen now.
    StopAllRoutines();
    engine::ui::Image* image = nullptr;
    if (!TransformExtension::FindType(transform(), "_background/avatar", image)) return;
    if (!player) {
        ShowAsset(kDefault);
        return;
    }
    if (!player->avatar.empty()) {
        // Only the built-in names: a name from outside never picks another shipped asset.
        ShowAsset(IsBuiltIn(player->avatar) ? player->avatar : kDefault);
        return;
    }
    if (player->socialPlatform == 1 && CityPlayerHelper::IsSocialId(player->socialId)) {
        if (auto found = PlayerAvatars.find(player->socialId); found != PlayerAvatars.end()) {
            Show(found->second);
            return;
        }
        ShowAsset(kPlaceholder);
        // On an inactive object no load starts, and the placeholder stays until UpdatePlayer is
        // called again.
        if (gameObject().activeInHierarchy()) StartRoutine(LoadPicture(player->socialId));
        return;
    }
    ShowAsset(kDefault);
}

// The id is taken by value because the routine outlives the call, and a reference could dangle
// after the first suspension.
engine::Routine PlayerAvatarUI::LoadPicture(std::string socialId) {
    const std::string address = PictureAddress(socialId);
    if (address.empty()) co_return;
    const auto cache = engine::Folders::Instance().InPersistentData(CacheFileName(address));
    // Each pass tries the cache file, then the network. A cache file that does not decode is
    // removed, so the next pass downloads. There is no limit on retries; the loop ends with a
    // picture or when the routine is stopped.
    for (;;) {
        std::error_code error;
        if (cache && std::filesystem::exists(*cache, error)) {
            co_await engine::EndOfFrame{};
            auto bytes = ReadAll(*cache);
            if (bytes && engine::DecodeImage(*bytes, cache->string())) {
                auto sprite = ImageSprites::FromBytes(*bytes, address);
                PlayerAvatars[socialId] = sprite;
                Show(sprite);
                co_return;
            }
            engine::LogError("avatar cache unreadable, downloading again: " + cache->string());
            std::filesystem::remove(*cache, error);
            continue;
        }
        engine::WebRequest request = AssetGateway::Get().http().Get(address);
        co_await request;
        // The bytes are decoded as a test before use, so a successful reply that is not an image
        // is neither shown nor cached.
        if (!request.succeeded() || !engine::DecodeImage(request.bytes(), address)) {
            co_await engine::WaitForSeconds{kRetrySeconds};
            continue;
        }
        auto sprite = ImageSprites::FromBytes(request.bytes(), address);
        // The picture is shared and shown before it is written to disk, so a failed save costs no
        // more than a later download.
        PlayerAvatars[socialId] = sprite;
        Show(sprite);
        if (!cache) co_return;
        try {
            // The picture as it came: it decoded, so it reads back the same.
            const auto& bytes = request.bytes();
            FileHelper::SaveBytes(cache->string(),
                                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        } catch (const std::exception& e) {
            engine::LogError(std::string("avatar cache not saved: ") + e.what());
        }
        co_return;
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(PlayerAvatarUI);

}  // namespace kestova
