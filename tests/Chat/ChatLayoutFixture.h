#pragma once

// A clean user interface and shared state for the chat rows and panels: a 320 × 568 phone, the
// process zone fixed to Asia/Shanghai, the clock at 2026-03-10 12:00 there, a signed-in member 501
// and a small emoticon table.

#include "Chat/ChatViewDrawData.h"
#include "Chat/ChatViewDrawDataUnit.h"
#include "Common/ShareData.h"
#include "Modal/ChatMessage.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/TimeZone.h"
#include "kit/testing/UiPlatformReset.h"

#include <gtest/gtest.h>

namespace zelmora::testing {

class ChatLayoutFixture : public ::testing::Test {
protected:
    ChatLayoutFixture()
    {
        EXPECT_TRUE(kit::TimeZone::setProcessZone("Asia/Shanghai"));
        ShareData::resetSharedInstance();
        auto me = std::make_shared<UserInfo>();
        me->uid = 501;
        ShareData::sharedInstance().setCurUserInfo(me);
        platform.clock->setWall(at(10, 12, 0));
        data = makeDrawData();
    }

    ~ChatLayoutFixture() override
    {
        ShareData::resetSharedInstance();
        kit::TimeZone::resetProcessZone();
    }

    // Seconds since 1970 of a local time of March 2026 (or of another month).
    static int64_t at(int day, int hour, int minute, int month = 3)
    {
        kit::DateComponents when { 2026, month, day, hour, minute, 0 };
        return static_cast<int64_t>(kit::TimeZone::process().date(when)->timeIntervalSince1970());
    }

    static std::shared_ptr<ChatMessage> message(int32_t type, bool own, int32_t status = 0, std::string content = {})
    {
        auto made = std::make_shared<ChatMessage>();
        made->msgType = type;
        made->isAck = own;
        made->msgStatus = status;
        made->content = std::move(content);
        made->createdAt = at(10, 11, 0);
        made->friendUid = 777;
        return made;
    }

    std::shared_ptr<ChatViewDrawData> makeDrawData()
    {
        auto partner = std::make_shared<UserInfo>();
        partner->uid = 777;
        auto table = std::make_shared<FaceDictionary>(
            FaceDictionary { { "[smile]", "001" }, { "[cry]", "009" }, { "[empty]", "" }, { "[heart]", "025" } });
        return ChatViewDrawData::initWithCurUser(partner, table);
    }

    // A unit laid out without a time stamp: an earlier stamped message of the same minute heads it.
    std::shared_ptr<ChatViewDrawDataUnit> unstampedUnit(const std::shared_ptr<ChatMessage>& made)
    {
        if (data->timeShowArray.empty())
            ChatViewDrawDataUnit::initWithChatMessage(message(0, true, 0, "first"), data);
        return ChatViewDrawDataUnit::initWithChatMessage(made, data);
    }

    kit::testing::UiPlatformReset platform;
    std::shared_ptr<ChatViewDrawData> data;
};

} // namespace zelmora::testing
