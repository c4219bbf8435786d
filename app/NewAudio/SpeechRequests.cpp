/*
 * Builds the address, form fields, file entry and tag for a clip's upload or download, and parses
 * the upload's reply. Nothing is sent from here: the controller passes the parts to an action and
 * later hands the reply to fromReply. Apart from the host, the builders work only from their
 * arguments.
 */
#include "NewAudio/SpeechRequests.h"

#include "Common/ShareData.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

SpeechRequester SpeechRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    return { share.currentUid(), share.deviceInfo()->token };
}

SpeechUploadReply SpeechUploadReply::fromReply(const kit::Value& reply)
{
    SpeechUploadReply parsed;
    // Absent values fall back to 0 and empty text, and since the controller accepts only 1, an
    // unusable reply becomes a failed upload.
    parsed.retcode = getIntValueForKey(reply, "retcode", 0);
    parsed.error = getStringValueForKey(reply, "error", "");
    if (auto msgid = getDictionaryValueForKey(reply, "msgid"); msgid && msgid->contains("outbox_id")) {
        auto outboxId = kit::stringValue((*msgid)["outbox_id"]);
        if (outboxId)
            parsed.outboxId = std::move(*outboxId);
    }
    return parsed;
}

SpeechRequest SpeechRequests::upLoadSpeech(const SpeechRequester& requester, const SpeechUpload& upload)
{
    kit::Value fields = {
        { "from", std::to_string(requester.uid) },
        { "to", upload.toUid },
        { "length", std::to_string(upload.speechLength) },
        { "filetype", "amr" },
    };
    if (upload.mailContent)
        fields["content"] = *upload.mailContent;
    if (upload.selfPay <= 2)
        fields["self_pay"] = upload.selfPay == 0 ? "0" : "1";
    if (upload.selfPay == 2)
        fields["fxbc"] = "1";
    fields["token"] = requester.token;
    // Applied last so that extras win: an extra "length" replaces the one set above. Anything but
    // a dictionary is skipped.
    if (upload.additionDict.is_object()) {
        for (const auto& [key, value] : upload.additionDict.items())
            fields[key] = value;
    }
    // The controller picks the upload handlers by this tag and treats any other tag as a download.
    return { ServiceHosts::shared().apiHost + "/soundmsg/send.php", std::move(fields),
        kit::Value { { "stream", upload.clipFile.string() } }, TAG_UPLOAD };
}

SpeechRequest SpeechRequests::downLoadSpeech(const SpeechRequester& requester, std::string_view msgId,
    std::string_view uid, std::string_view boxType)
{
    kit::Value fields = {
        { "uid", std::string(uid) },
        { "boxtype", std::string(boxType) },
        { "msgid", std::string(msgId) },
        { "token", requester.token },
    };
    return { ServiceHosts::shared().apiHost + "/soundmsg/download.php", std::move(fields), kit::Value(), TAG_DOWNLOAD };
}

} // namespace zelmora
