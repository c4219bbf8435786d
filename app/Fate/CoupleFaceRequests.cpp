/*
 * Builds the two face-matching requests from the requester's identity. Both share the endpoint and
 * the query text from parameters(), and differ in fun, in the catalog number that tells the
 * replies apart, and in the photo.
 */
#include "Fate/CoupleFaceRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Modal/ClientId.h"

namespace zelmora {

namespace {

std::string parameters(const char* fun, const StarFaceRequester& requester)
{
    // Values fill the placeholders by position, so both lists must change together.
    return formatParameters("action=facefind&fun=%@&uid=%d&token=%@&channelid=%d&clientid=%d&num=%d", std::string(fun),
        requester.uid, requester.token, requester.channelID, kClientId, CoupleFaceRequests::kCandidateCount);
}

} // namespace

StarFaceRequest CoupleFaceRequests::getByUid(const StarFaceRequester& requester)
{
    return { ServiceHosts::shared().apiHost + "/app.php", parameters("getbyuid", requester), CATALOG_BY_UID, nullptr };
}

StarFaceRequest CoupleFaceRequests::getByUpload(const StarFaceRequester& requester,
    std::shared_ptr<const kit::ui::Image> photo, bool setAvatar)
{
    return { ServiceHosts::shared().apiHost + "/app.php",
        parameters("getbyupload", requester) + (setAvatar ? "&setAvatar=1" : ""), CATALOG_BY_UPLOAD, std::move(photo) };
}

} // namespace zelmora
