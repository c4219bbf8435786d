#pragma once

// The percentage the photo pages write beside their progress bar: "%d%@" filled with the whole
// percent and "%".

#include <string>

namespace zelmora {

class PhotoProgressText {
public:
    static std::string percent(float fraction);
};

} // namespace zelmora
