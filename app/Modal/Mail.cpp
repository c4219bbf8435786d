/*
 * Prepares a mail for display: converts its body, measures its row and derives its link. The first
 * height() call caches its result, so the converted content, the width and msgType must be settled
 * before it. Voice mails differ in two places: a taller row, and a link taken from the id instead
 * of the stored one.
 */
#include "Modal/Mail.h"

#include "Modal/ServiceHtml.h"
#include "kit/foundation/Text.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Device.h"

#include <vector>

namespace zelmora {

namespace {

constexpr uint32_t kVoiceMail = 1;
constexpr double kMaximumBodyHeight = 2000;
constexpr uint32_t kRowPadding = 80;
constexpr uint32_t kVoiceRowExtra = 60;

// The first two "_"-separated parts of an id, when it has more than one part.
std::string firstTwoParts(const std::string& id)
{
    auto parts = kit::text::split(id, "_");
    if (parts.size() < 2)
        return id;
    return parts[0] + "_" + parts[1];
}

} // namespace

Mail::Mail()
    : width(kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad ? 640 : 260)
{
}

void Mail::contentUnescapingFromHTML()
{
    if (content.empty())
        return;
    content = serviceHtmlToPlainText(content);
}

uint32_t Mail::height()
{
    // Zero means not measured yet, so setHeight(0) forces a new measurement.
    if (m_height != 0)
        return m_height;
    uint32_t bodyHeight = kRowPadding;
    if (!content.empty()) {
        auto size = kit::ui::TextMeasurer::sizeOfText(content, kit::ui::Font::systemFont(16),
            kit::ui::Size { static_cast<double>(width), kMaximumBodyHeight }, kit::ui::LineBreakMode::WordWrap);
        // The fraction is cut after the padding is added: a body 40.6 high gives 120, or 180 for a
        // voice mail.
        bodyHeight = static_cast<uint32_t>(size.height + kRowPadding);
    }
    m_height = bodyHeight + (msgType == kVoiceMail ? kVoiceRowExtra : 0);
    return m_height;
}

std::string Mail::linkurl() const
{
    return msgType == kVoiceMail ? firstTwoParts(msg_id) : m_linkurl;
}

void Mail::normalizedMsgId()
{
    msg_id = firstTwoParts(msg_id);
}

} // namespace zelmora
