#pragma once

// The demo data of a new data folder: a few dozen generated members with avatars, the demo
// account (whose password follows the command line at every start) with an open identity at
// each open platform, the splash images and the emoticon pack pictures.

#include "tools/devservice/ServiceContext.h"

#include "kit/foundation/Result.h"

namespace devservice {

class DemoSeeder {
public:
    static constexpr int GENERATED_MEMBERS = 36;

    explicit DemoSeeder(ServiceContext& context)
        : m_context(context)
    {
    }

    // Adds what is missing; keeps what an earlier run made.
    [[nodiscard]] kit::Status seed();

private:
    kit::Status seedMembers();
    kit::Status ensureDemoAccount();
    kit::Status writeAvatar(Member& member, int index);
    kit::Status writeSplashImages();
    kit::Status writeKeywordPictures();

    ServiceContext& m_context;
};

} // namespace devservice
