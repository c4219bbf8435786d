/*
 * Builds the complaint form's two requests as plain data and turns them into HTTP actions.
 * missingProfileCodes yields the code list that profileQuery passes on, and report packs the
 * form's values into fields. Both set a catalog number that tells the two apart, and action then
 * picks the transport that fits the method.
 */
#include "Relations/ComplainRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Modal/ClientId.h"
#include "Modal/UserInfo.h"
#include "Relations/RelationRequests.h"

#include "kit/foundation/Format.h"

namespace zelmora {

std::shared_ptr<THttpAsyncAction> ComplainRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    // The method decides which member is read: parameters for "GET", fields for anything else. The
    // comparison is exact, so the name must be in capitals.
    if (httpMethod == "GET")
        return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
    return THttpAsyncAction::createWithDicParameters(url, httpMethod, fields, catalog, std::move(delegate));
}

std::string ComplainRequests::missingProfileCodes(const UserInfo& member)
{
    std::vector<const char*> codes;
    if (member.sex.empty())
        codes.push_back("2");
    if (member.nickName.empty())
        codes.push_back("3");
    // A missing age asks for two codes at once, kept in one entry: a member lacking only nickname
    // and age gives "[3,5,6]".
    if (member.age == 0)
        codes.push_back("5,6");
    if (member.degree.empty())
        codes.push_back("104");
    if (member.avatarURL.empty())
        codes.push_back("221");
    // The result is then an empty string and not "[]", so a caller can tell by empty() that
    // nothing is missing.
    if (codes.empty())
        return {};
    std::string list = "[";
    for (size_t index = 0; index < codes.size(); ++index)
        list += std::string(index ? "," : "") + codes[index];
    return list + "]";
}

// The two numberings do not run in parallel: 1 becomes 3 while 2 stays 2, and an unlisted entrance
// gives 0.
int ComplainRequests::sourceOf(uint32_t comeFrom)
{
    switch (comeFrom) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 2;
    case 10:
        return 4;
    default:
        return 0;
    }
}

ComplainRequest ComplainRequests::profileQuery(const RelationRequester& requester, uint32_t reportedUid,
    const std::string& codes, uint32_t comeFrom)
{
    bool isSelf = reportedUid == requester.uid;
    ComplainRequest request;
    request.url = ServiceHosts::apiUrl("/uic/infoquery.php");
    request.httpMethod = "GET";
    // The last two values are opposites: asking about one's own uid sends popup=0 and ifself=1,
    // about another member popup=1 and ifself=0.
    request.parameters =
        formatParameters("q_uid=%d&userinfotypes=%@&token=%@&uid=%d&src=%d&clientid=%d&popup=%d&ifself=%d", reportedUid,
            codes, requester.token, requester.uid, sourceOf(comeFrom), kClientId, isSelf ? 0 : 1, isSelf ? 1 : 0);
    request.catalog = CATALOG_PROFILE;
    return request;
}

ComplainRequest ComplainRequests::report(const RelationRequester& requester, const ComplainReport& report)
{
    kit::Value fields = kit::Value::object();
    for (const auto& [key, value] : report.details) {
        // Empty details are left out here, whatever the caller has filtered.
        if (!value.empty())
            fields[key] = value;
    }
    // The fixed fields are written after the details, so a detail under the same key is replaced
    // and cannot change the action or the uid.
    fields["action"] = "report";
    fields["uid"] = kit::format("%d", requester.uid);
    fields["token"] = requester.token;
    fields["fun"] = "add";
    fields["phone_num"] = report.phone;
    // The row counts from 0 and the reason from 1, so the first row is sent as "1".
    fields["reason"] = kit::format("%d", report.pickRow + 1);
    // Widened to 64 bits so that the sum cannot wrap; uid 123 is sent as "1000123", the number the
    // form's header shows.
    fields["report_uid"] = kit::format("%d", uint64_t(report.reportedUid) + MEMBER_NUMBER_OFFSET);
    fields["read"] = "1";
    fields["content"] = report.content;
    ComplainRequest request;
    request.url = ServiceHosts::apiUrl("/app.php");
    request.httpMethod = "POST";
    request.fields = std::move(fields);
    request.catalog = CATALOG_REPORT;
    return request;
}

} // namespace zelmora
