#include "Chat/ChatFaceScrollView.h"

#include "Common/ZelmoraLocalData.h"
#include "kit/media/Image.h"
#include "kit/ui/DrawingContext.h"

#include <algorithm>

namespace zelmora {

namespace {

using kit::ui::Image;
using kit::ui::Rect;

constexpr kit::ui::Size DELETE_KEY_SIZE { 27, 19 };

std::shared_ptr<Image> packImage(const std::string& name)
{
    auto path = ZelmoraLocalData::safeFilePath(ZelmoraLocalData::documentDirectoryPathWithName("Emoticon"), name);
    return path ? Image::imageWithContentsOfFile(*path) : nullptr;
}

} // namespace

std::shared_ptr<ChatFaceScrollView> ChatFaceScrollView::initWithFrame(Rect frame, std::vector<std::string> faceImageArray)
{
    return std::make_shared<ChatFaceScrollView>(Private {}, frame, std::move(faceImageArray));
}

ChatFaceScrollView::ChatFaceScrollView(Private, Rect frame, std::vector<std::string> faceImageArray)
    : TouchScrollView(frame)
    , m_faceImageArray(std::move(faceImageArray))
{
    setBackgroundColor(kit::ui::Color::clear());
    applySettings(BUILT_IN);
}

void ChatFaceScrollView::applySettings(int faceType)
{
    m_faceType = faceType;
    bool pack = faceType == PACK;
    m_rowCount = pack ? 2 : 3;
    m_columeCount = pack ? 4 : 7;
    m_imageWidth = m_imageHeight = pack ? 60 : 24;
    m_bgHeight = pack ? 80 : 49;
}

void ChatFaceScrollView::reDraw(std::vector<std::string> faceImageArray, int faceType)
{
    m_faceImageArray = std::move(faceImageArray);
    applySettings(faceType);
    setNeedsDisplay();
}

Rect ChatFaceScrollView::cellRect(size_t entry, double pageWidth) const
{
    auto perPage = static_cast<size_t>(m_rowCount * m_columeCount);
    auto page = entry / perPage;
    auto column = static_cast<int>(entry % perPage) % m_columeCount;
    auto row = static_cast<int>(entry % perPage) / m_columeCount;
    if (m_faceType == BUILT_IN && m_faceImageArray[entry] == DELETE_MARKER) {
        column = m_columeCount - 1; // The delete key keeps the last cell, also on a last page not full.
        row = m_rowCount - 1;
    }
    return { static_cast<double>(page) * pageWidth + column * (m_bgImageWidth + 1), row * (m_bgHeight + 1), m_bgImageWidth, m_bgHeight };
}

void ChatFaceScrollView::draw(kit::ui::DrawingContext& context)
{
    auto perPage = static_cast<size_t>(m_rowCount * m_columeCount);
    auto pageCount = static_cast<int>(std::max<size_t>(1, (m_faceImageArray.size() + perPage - 1) / perPage));
    double pageWidth = bounds().width() / pageCount;
    m_bgImageWidth = (pageWidth - (m_columeCount - 1)) / m_columeCount;
    frameAry.clear();
    for (size_t entry = 0; entry < m_faceImageArray.size(); ++entry) {
        auto cell = cellRect(entry, pageWidth);
        frameAry.push_back(cell);
        drawEntry(context, m_faceImageArray[entry], cell);
    }
}

void ChatFaceScrollView::drawEntry(kit::ui::DrawingContext& context, const std::string& name, const Rect& cell) const
{
    bool deleteKey = m_faceType == BUILT_IN && name == DELETE_MARKER;
    kit::ui::Size size = deleteKey ? DELETE_KEY_SIZE : kit::ui::Size { m_imageWidth, m_imageHeight };
    auto image = m_faceType == BUILT_IN ? Image::imageNamed(name) : packImage(name);
    if (image)
        context.drawImage(image, { cell.midX() - size.width / 2, cell.midY() - size.height / 2, size.width, size.height });
}

} // namespace zelmora
