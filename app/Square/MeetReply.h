#pragma once

// The meet replies, read once.
//
// A batch: `retcode` (1 when the service picked cards; a missing one counts as a refusal), `msg`
// and `uids`, each element a card whose "221" (picture address) and "uid" are read as texts. An
// element that is no dictionary still takes its place, as a card without picture or member, so
// the cards keep the indexes the service gave them.
//
// A page of past meets: `retcode` (below 1 a refusal), `datafinish` (1: no further page) and
// `uids`, each a member.

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class UserInfo;

struct MeetCard {
    std::string avatarURL; // "221"
    std::string uid;       // "uid", decimal text

    kit::Value archived() const;
    static MeetCard fromArchive(const kit::Value& card);
    bool operator==(const MeetCard&) const = default;
};

struct MeetReply {
    static constexpr int kSucceeded = 1;

    int retcode = -1;
    std::string msg;
    std::vector<MeetCard> cards;

    static MeetReply read(const kit::Value& reply);
};

struct MeetListReply {
    int retcode = 0;
    bool dataFinished = false;
    std::vector<std::shared_ptr<UserInfo>> members;

    static MeetListReply read(const kit::Value& reply);
    // One element of `uids`; missing fields give their defaults (age 18, height 0, texts empty).
    static std::shared_ptr<UserInfo> member(const kit::Value& element);
};

} // namespace zelmora
