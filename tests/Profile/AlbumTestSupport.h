#pragma once

// The own album as the life-photo page and the photo manager see it: the album requests' paths,
// a small picture to upload, list replies, and a profile-page fixture whose work queues run inline
// so picked pictures are encoded at once.

#include "tests/Profile/ProfilePageTestSupport.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/media/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

inline constexpr const char* kListPath = "/photo/http_get.php";
inline constexpr const char* kUploadPath = "/photo/http_upload.php";
inline constexpr const char* kDeletePath = "/photo/http_delete.php";

inline std::shared_ptr<kit::ui::Image> picture(int side = 8)
{
    std::vector<std::uint8_t> rgba(std::size_t(side * side * 4), 200);
    return std::make_shared<kit::ui::Image>(side, side, 1, rgba);
}

// A list reply of the photos "http://p/<n>d.jpg" for n in `ids`, with the check states `flag`.
inline std::string album(const std::vector<int>& ids, const std::string& flag)
{
    kit::Value urls = kit::Value::array();
    for (int id : ids)
        urls.push_back("http://p/" + std::to_string(id) + "d.jpg");
    return kit::Value { { "retcode", 1 }, { "msg", urls.dump() }, { "flag", flag } }.dump();
}

class AlbumScreenTest : public ProfilePageTest {
protected:
    AlbumScreenTest() { kit::DispatchQueue::setInlineMode(true); }
    ~AlbumScreenTest() override { kit::DispatchQueue::setInlineMode(false); }

    // Pushes the screen registered as `name` after answering its album list with `listReply`.
    template<typename Screen>
    std::shared_ptr<Screen> openAlbumScreen(const char* name, const std::string& listReply)
    {
        fake.respond("GET", kListPath, listReply);
        auto screen = std::dynamic_pointer_cast<Screen>(ScreenRegistry::shared().makeScreen(ScreenRequest(name)));
        navigation->pushViewController(screen, false);
        run();
        return screen;
    }
};

} // namespace zelmora::testing
