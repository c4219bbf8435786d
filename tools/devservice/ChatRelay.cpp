/*
 * Acts on the frames of connected members and plays the demo member. received() picks a handler by
 * "cmd"; replies leave through the route, and a chat message for a member it cannot reach goes to
 * the offline store. The contacts, answer counts and visit marks have no lock, so calls and
 * delayed tasks must come on one thread. prepare() has to run first, since it creates the table
 * and finds the demo member. A demo uid of 0 means there is none.
 */
#include "tools/devservice/ChatRelay.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <vector>

namespace devservice {

namespace {

constexpr int kHeartbeat = 14;
constexpr int kGreeting = 54;
constexpr int kChatFriends = 60;
constexpr int kMembersOnline = 61;
constexpr int kOfflineMessages = 62;
constexpr int kMemberDetails = 63;
constexpr int kProfileViewed = 103;
constexpr int kChatMessage = 122;
constexpr int kOnlineState = 124;
constexpr int kServiceBought = 125;
constexpr int kTyping = 135;
constexpr int kVoiceBegun = 164;
constexpr int kVoiceEnded = 165;
constexpr int kNoSuchMember = 13;
constexpr int kNotUnderstood = 400;
constexpr std::int64_t kFirstMemberUid = 5; // Lower ids are the service's own entries.
constexpr std::size_t kMaxOnlineListed = 20;
constexpr const char* kDemoGreeting = "Hey, you're online too! How is your day going?";

// The fields of a chat message that travel with it from sender to receiver.
constexpr const char* kMessageFields[] = { "msgid", "msgtype", "chatmsg", "ext", "msglength", "attachmentdata", "boxtype" };

constexpr const char* kDemoAnswers[] = {
    "Hi! Nice to hear from you :)",
    "What do you like to do at the weekend?",
    "Haha, tell me more!",
    "I know a quiet cafe by the river. Coffee on Saturday?",
    "Sorry, I was out walking. What did I miss?",
};

// Takes 7 and "7" alike. A missing key, another type or an unreadable text gives 0, so callers
// cannot tell these from a real 0.
std::int64_t integerOf(const kit::Value& object, const char* key)
{
    const kit::Value* value = kit::findValue(object, key);
    if (value && (value->is_number_integer() || value->is_string()))
        return kit::longLongValue(*value).value_or(0);
    return 0;
}

// Copies the listed fields and no others, so a "from" or "fromnick" put in by the sender does not
// reach the receiver.
kit::Value messagePart(const kit::Value& source)
{
    kit::Value part = kit::Value::object();
    for (const char* field : kMessageFields) {
        if (const kit::Value* value = kit::findValue(source, field))
            part[field] = *value;
    }
    return part;
}

// Uses the time zone of this process. The text has 19 characters for a four-digit year, well
// within the buffer.
std::string localTime(std::int64_t seconds)
{
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local {};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string body(const kit::Value& frame) { return kit::toJsonText(frame); }

} // namespace

// The demo member's uid must be set before welcomeDemoAccount(), which sends in its name. If the
// table cannot be prepared, the error is returned before either step.
kit::Status ChatRelay::prepare()
{
    KIT_TRY_ASSIGN(isNew, m_offline.prepare());
    if (auto demo = m_context.members.findByAccount(kDemoChatAccount))
        m_demoMember = demo->uid;
    if (isNew)
        welcomeDemoAccount();
    return kit::ok();
}

// Records both directions, so that each member finds the other in its chat friends, and replaces
// the earlier time.
void ChatRelay::exchanged(std::int64_t a, std::int64_t b)
{
    auto now = m_context.now();
    m_contacts[a][b] = now;
    m_contacts[b][a] = now;
}

// Writes to the offline store directly, because relay() would stamp the messages with the present
// time. They are dated 60 and 59 minutes back, and as each msgid is made from its time, the two
// differ.
void ChatRelay::welcomeDemoAccount()
{
    auto demoAccount = m_context.members.findByAccount(m_context.options.demoAccount);
    auto demoMember = m_context.members.find(m_demoMember);
    if (!demoAccount || !demoMember)
        return;
    auto now = m_context.now();
    const std::pair<std::int64_t, std::string> messages[] = {
        { now - 3600, "Hi! I'm " + demoMember->nickname + ". I liked your profile." },
        { now - 3540, "Write back when you are online :)" },
    };
    for (const auto& [sentAt, text] : messages) {
        kit::Value data = { { "msgid", "welcome-" + std::to_string(sentAt) }, { "msgtype", 0 }, { "chatmsg", text } };
        (void)m_offline.add(demoAccount->uid, { m_demoMember, sentAt, data });
    }
    exchanged(demoAccount->uid, m_demoMember);
}

void ChatRelay::connected(std::int64_t uid)
{
    // try_emplace keeps the time of an earlier exchange, so reconnecting does not make the demo
    // member look newly changed to a cmd 60 request.
    if (m_demoMember != 0 && uid != m_demoMember)
        m_contacts[uid].try_emplace(m_demoMember, m_context.now()); // Everybody's first chat friend.
    m_visited.erase(uid); // The client forgets its notices when it signs in again.
    m_route.deliver(uid, body({ { "cmd", kGreeting } }));
}

void ChatRelay::received(std::int64_t uid, const kit::Value& frame)
{
    // A frame without a readable "cmd" gives 0, which matches no case and is dropped without an
    // answer.
    int cmd = static_cast<int>(integerOf(frame, "cmd"));
    switch (cmd) {
    case kHeartbeat: m_route.deliver(uid, body({ { "cmd", kHeartbeat }, { "data", "ok" } })); break;
    case kChatFriends: chatFriends(uid, frame); break;
    case kMembersOnline: membersOnline(uid); break;
    case kOfflineMessages: sendOfflineMessages(uid); break;
    case kMemberDetails: memberDetails(uid, frame); break;
    case kChatMessage: chatMessage(uid, frame); break;
    case kOnlineState: onlineState(uid, frame); break;
    case kServiceBought: serviceBought(uid, frame); break;
    case kTyping:
    case kVoiceBegun:
    case kVoiceEnded: passNotice(uid, cmd, frame); break;
    default: break;
    }
}

// The acknowledgement returns the sender's own message fields, the msgid among them if it was
// given, with a code and whether the receiver was online. It is sent after relay(), whose result
// it carries.
void ChatRelay::chatMessage(std::int64_t sender, const kit::Value& frame)
{
    kit::Value ack = messagePart(frame);
    std::int64_t to = integerOf(frame, "to");
    ack["ack"] = 1;
    ack["to"] = to;
    ack["online"] = 0;
    // integerOf() gives 0 for an absent and for an unreadable "to", so presence is tested
    // separately. No "to" gives 400; a "to" of true reads as 0, is below 5 and gives 13, as does
    // the sender's own uid.
    if (!kit::findValue(frame, "to")) {
        ack["code"] = kNotUnderstood;
    } else if (to < kFirstMemberUid || to == sender || !m_context.members.find(to)) {
        ack["code"] = kNoSuchMember;
    } else {
        ack["code"] = 0;
        ack["online"] = relay(sender, to, messagePart(frame)) ? 1 : 0;
    }
    m_route.deliver(sender, body({ { "cmd", kChatMessage }, { "data", ack } }));
    // Scheduled after the acknowledgement, so the sender sees its message confirmed before the
    // demo member answers. The task holds `this`, so the relay must still exist when it runs.
    if (ack["code"] == 0 && to == m_demoMember)
        m_route.later(kDemoAnswerSeconds, [this, sender] { answerAsDemoMember(sender); });
}

bool ChatRelay::relay(std::int64_t from, std::int64_t to, const kit::Value& message)
{
    // Comes before the delivery attempt, so a message that is only kept for later counts as
    // contact too.
    exchanged(from, to);
    if (to == m_demoMember)
        return true; // The demo member reads everything at once.
    // The sender's uid and nickname go into a copy for delivery. The offline store gets the
    // message without them, as it keeps the sender's uid in its own column.
    kit::Value data = message;
    data["from"] = from;
    auto sender = m_context.members.find(from);
    data["fromnick"] = sender ? sender->nickname : "";
    if (m_route.deliver(to, body({ { "cmd", kChatMessage }, { "data", data } })))
        return true;
    (void)m_offline.add(to, { from, m_context.now(), message });
    return false;
}

// The count picks the answers in turn and starts over: with five answers, the sixth has 5 % 5 = 0
// and repeats the first. The increased count also ends the msgid, which keeps two answers given in
// the same second apart.
void ChatRelay::answerAsDemoMember(std::int64_t to)
{
    auto& given = m_answersGiven[to];
    std::string text = kDemoAnswers[given++ % std::size(kDemoAnswers)];
    auto now = m_context.now();
    kit::Value message = { { "msgid", "demo-" + std::to_string(now) + "-" + std::to_string(given) }, { "chatmsg", text } };
    relay(m_demoMember, to, message);
}

// Groups the kept messages by sender, in the order in which each first appears. Messages from 7, 9
// and 7 give two groups, the first with two messages. A reply goes out even when nothing was kept.
void ChatRelay::sendOfflineMessages(std::int64_t uid)
{
    kit::Value groups = kit::Value::array();
    std::map<std::int64_t, std::size_t> groupOfSender;
    for (auto& message : m_offline.take(uid)) {
        // Remembers an index, not a pointer, since adding a group may move the earlier ones.
        auto [found, isNew] = groupOfSender.try_emplace(message.from, groups.size());
        if (isNew)
            groups.push_back({ { "uid", message.from }, { "con", kit::Value::array() } });
        kit::Value item = message.data;
        // In this reply the text is called "content", so it moves there from "chatmsg"; a message
        // without text gets an empty one.
        item["content"] = item.contains("chatmsg") ? item["chatmsg"] : kit::Value("");
        item.erase("chatmsg");
        item["stime"] = localTime(message.sentAt);
        groups[found->second]["con"].push_back(std::move(item));
    }
    m_route.deliver(uid, body({ { "cmd", kOfflineMessages }, { "data", { { "msg", groups } } } }));
    // The insert stands last because it marks the member as visited, which must not happen when
    // there is no demo member to visit. It fails on a second request over the same connection, so
    // that brings no second visit.
    if (uid == m_demoMember || m_demoMember == 0 || !m_visited.insert(uid).second)
        return;
    bool greets = m_greeted.insert(uid).second;
    m_route.later(kDemoAnswerSeconds, [this, uid, greets] { visitAsDemoMember(uid, greets); });
}

// The notice is lost if the member has left by the time this runs, whereas the greeting goes
// through relay() and is then kept for the next cmd 62.
void ChatRelay::visitAsDemoMember(std::int64_t to, bool greets)
{
    auto demo = m_context.members.find(m_demoMember);
    if (!demo)
        return;
    m_route.deliver(to, body({ { "cmd", kProfileViewed }, { "data", { { "from", m_demoMember }, { "nick", demo->nickname },
                                                                 { "from_avatar", m_context.avatarUrl(*demo) } } } }));
    if (!greets)
        return;
    kit::Value message = { { "msgid", "demo-hello-" + std::to_string(m_context.now()) }, { "chatmsg", kDemoGreeting } };
    relay(m_demoMember, to, message);
}

std::optional<kit::Value> ChatRelay::memberItem(std::int64_t uid)
{
    // Ids below the first member's are refused without a lookup; an unset demo uid of 0 is one of
    // them.
    auto member = uid >= kFirstMemberUid ? m_context.members.find(uid) : std::nullopt;
    if (!member)
        return std::nullopt;
    return kit::Value { { "uid", member->uid }, { "nick", member->nickname }, { "edu", member->degree },
        { "marr", member->marriage }, { "avatar", m_context.avatarUrl(*member) }, { "prov", member->province },
        { "city", member->city }, { "online", m_route.isOnline(uid) || uid == m_demoMember },
        { "birthday", std::to_string(member->birthYear) + " " + member->birthday } };
}

// Without "ctime" the limit is 0, so every contact with a later time counts. Times must be
// strictly later, so a client sending back the latest "ctime" it got does not receive that entry
// again.
void ChatRelay::chatFriends(std::int64_t uid, const kit::Value& frame)
{
    std::int64_t since = integerOf(frame, "ctime");
    std::vector<std::pair<std::int64_t, std::int64_t>> changed; // (time, uid)
    for (const auto& [other, time] : m_contacts[uid]) {
        if (time > since)
            changed.emplace_back(time, other);
    }
    // Sorting through reverse iterators puts the largest pair first: (100,7), (200,9), (100,8)
    // become (200,9), (100,8), (100,7).
    std::sort(changed.rbegin(), changed.rend());
    kit::Value items = kit::Value::array();
    for (const auto& [time, other] : changed) {
        if (auto item = memberItem(other)) {
            (*item)["ctime"] = time;
            items.push_back(std::move(*item));
        }
    }
    m_route.deliver(uid, body({ { "cmd", kChatFriends }, { "data", items } }));
}

void ChatRelay::membersOnline(std::int64_t uid)
{
    kit::Value items = kit::Value::array();
    auto candidates = m_route.onlineMembers();
    // In a set the demo member appears once even when it is connected. The set runs by rising uid,
    // so when more than 20 members qualify, the lowest uids are listed.
    candidates.insert(m_demoMember);
    for (auto other : candidates) {
        if (other == uid || items.size() >= kMaxOnlineListed)
            continue;
        if (auto item = memberItem(other)) {
            (*item)["ctime"] = m_context.now();
            items.push_back(std::move(*item));
        }
    }
    m_route.deliver(uid, body({ { "cmd", kMembersOnline }, { "data", items } }));
}

void ChatRelay::memberDetails(std::int64_t uid, const kit::Value& frame)
{
    std::int64_t asked = integerOf(frame, "uid");
    // An unknown uid is answered as well, with "uid" 0, and still carries the tag that was asked.
    // For a known one, the lines below replace the true or false of memberItem() with 1 or 0.
    kit::Value data = memberItem(asked).value_or(kit::Value { { "uid", 0 } });
    data["tag"] = integerOf(frame, "tag");
    data["online"] = m_route.isOnline(asked) || asked == m_demoMember ? 1 : 0;
    data["ctime"] = m_context.now();
    m_route.deliver(uid, body({ { "cmd", kMemberDetails }, { "data", data } }));
}

void ChatRelay::onlineState(std::int64_t uid, const kit::Value& frame)
{
    kit::Value online = kit::Value::array();
    if (const kit::Value* uids = kit::findValue(frame, "uids"); uids && uids->is_array()) {
        for (const auto& asked : *uids) {
            // Unlike integerOf(), this takes numbers only, so a uid sent as text is skipped.
            // Dropping 0 keeps an unset demo uid from being reported as online.
            std::int64_t other = asked.is_number_integer() ? kit::longLongValue(asked).value_or(0) : 0;
            if (other != 0 && (m_route.isOnline(other) || other == m_demoMember))
                online.push_back(other);
        }
    }
    m_route.deliver(uid, body({ { "cmd", kOnlineState }, { "data", online } }));
}

void ChatRelay::serviceBought(std::int64_t uid, const kit::Value& frame)
{
    // Repeats the frame's uid and turns the type into text, so 3 becomes "3". The answer goes to
    // the member who sent the frame, whichever uid it names.
    kit::Value data = { { "uid", integerOf(frame, "uid") }, { "type", std::to_string(integerOf(frame, "type")) },
        { "retcode", 1 } };
    m_route.deliver(uid, body({ { "cmd", kServiceBought }, { "data", data } }));
}

// The uid changes its meaning on the way: when 5 sends cmd 135 with "uid" 9, member 9 receives
// "uid" 5. A notice to someone who is not connected is dropped, not kept as a chat message would
// be.
void ChatRelay::passNotice(std::int64_t sender, int cmd, const kit::Value& frame)
{
    std::int64_t to = integerOf(frame, "uid");
    if (to != sender)
        m_route.deliver(to, body({ { "cmd", cmd }, { "data", { { "uid", sender } } } }));
}

} // namespace devservice
