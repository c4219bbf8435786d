// The activity feed: a page of the feed read from JSON text, then every activity made into the
// item its row draws, with a list that remembers whose place changes it has shown.

#include "Relations/FocusActivityReply.h"
#include "Relations/FocusInfo.h"
#include "Relations/FocusInfoContainer.h"
#include "tests/fuzz/FuzzMembers.h"
#include "tests/fuzz/FuzzSupport.h"

#include <set>

namespace {

class FeedList final : public zelmora::FocusInfoContainer {
public:
    bool isMutableDistanceByUid(const std::string& uid) override { return !m_shown.insert(uid).second; }
    void setWhriteToUser(std::shared_ptr<zelmora::FocusInfo>) override { }
    void getSendMailPermissions() override { }
    std::shared_ptr<kit::ui::ViewController> containerScreen() override { return nullptr; }

private:
    std::set<std::string> m_shown;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto value = kit::parseJson(fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    auto reply = zelmora::FocusActivityReply::read(*value);
    auto list = std::make_shared<FeedList>();
    for (const auto& activity : reply.activities) {
        auto item = zelmora::FocusInfo::initWithDictionary(activity, list);
        if (item->currentType == zelmora::FocusInfo::kBaseInfo)
            (void)item->baseInfoDesc();
        (void)zelmora::FocusInfo::newTimeString(item->changeTime);
        fuzz::describeMember(*item);
    }
    return 0;
}
