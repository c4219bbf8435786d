#pragma once

// One of the service's own ads, read from one entry of an ad position's list: an image or a line of
// coloured text, pointing at a jump code and the text parameter the target screen takes. A tap on
// the ad follows that jump. The banner page showing the ad keeps the downloaded image and whether
// the ad can be shown on it.
//
// Targets name a screen as "iPhone_" followed by its jump code in an "action" value, with the
// parameter in "file" and further pairs; an "actionType" of "www" makes the target a web page's
// address, opened as the marketing page (jump code 11).

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit::ui {
class Image;
}

namespace zelmora {

class ZMAd {
public:
    static constexpr int32_t kImageAd = 1;
    static constexpr int32_t kTextAd = 2;
    static constexpr uint32_t kWebPageJump = 11;

    static std::shared_ptr<ZMAd> adWithJsonDictionary(const kit::Value& dictionary);
    explicit ZMAd(const kit::Value& dictionary);
    ZMAd() = default;

    // "k=v" pairs in the dictionary's own order, joined by "&", written as they are.
    static std::string normalizedRequestParameters(const kit::Value& dictionary);
    // The jump code an "action" value names: the leading digits after its first "iPhone_" (0 without
    // digits), or nothing when it holds no "iPhone_".
    static std::optional<uint32_t> jumpCodeOfAction(std::string_view action);
    // The ad picture's address: "imageUrl", else "link_img".
    static std::string imageAddressOf(const kit::Value& dictionary);
    // The parameter of an older target's jump: "file" followed by "&service_name=" and its value,
    // each part only when present.
    static std::string fileAndServiceName(const kit::Value& query);

    uint32_t adId = 0;
    int32_t showType = kTextAd;
    uint32_t go = 0;
    std::optional<std::string> link;
    std::string resUrl;
    std::string content;
    std::string extData;
    std::shared_ptr<kit::ui::Image> adImage;
    bool isReady = false;

private:
    void readTarget(const kit::Value& dictionary);
};

} // namespace zelmora
