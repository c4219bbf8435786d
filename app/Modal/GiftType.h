#pragma once

// One gift category of the store, or one group of the member's own gifts (a single gift kind, or a
// pack whose pieces share one owned-gift id). Filled from the service's lists; rows show the
// category picture from `typeImage` once it has arrived.

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class Gift;

class GiftType {
public:
    // `protype` values: single gifts, and the three kinds of gift pack.
    static constexpr int kSingle = 1;
    static constexpr int kPackN = 2;
    static constexpr int kBombPacket = 3;
    static constexpr int kPackM = 4;

    std::string tid;
    std::string name;
    std::string picurl;
    std::shared_ptr<kit::ui::Image> typeImage;
    std::vector<std::shared_ptr<Gift>> giftsArray;
    int type = 1;
    int colorTag = 0;
    int protype = kSingle;
    int isSend = 0;
};

} // namespace zelmora
