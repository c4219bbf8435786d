/*
 * Downloads a clip into a temporary file and moves it to its destination once the whole file
 * carries the right header. start() settles the paths, opens the temporary file for appending and
 * asks for the bytes from its current length on. Each arriving piece goes both to that file and to
 * the base class, because only the end of the reply shows whether it was clip data or a JSON
 * answer. stop() and a failed connection leave the temporary file in place, which is what lets a
 * later start() resume.
 */
#include "Connect/McDownload.h"

#include "Common/ZelmoraLocalData.h"
#include "Connect/RequestLimits.h"
#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

constexpr std::string_view kVoiceHeader = "#!AMR\n";
constexpr std::size_t kMaxFileNameLength = 32;

// A file shorter than the header gives only the bytes it has, and a missing one gives an empty
// text, so neither compares equal to the header.
std::string fileHeader(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string header(kVoiceHeader.size(), '\0');
    file.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(file.gcount()));
    return header;
}

} // namespace

std::shared_ptr<McDownload> McDownload::create(std::optional<kit::Url> url)
{
    auto download = std::make_shared<McDownload>(Private {}, std::move(url));
    download->observeTokenStatus();
    return download;
}

McDownload::~McDownload()
{
    closeFile();
}

void McDownload::start()
{
    if (!m_url)
        return fail("Url can not be nil!");
    if (!preparePaths())
        return fail(kit::localized("Error"));
    if (kit::FileManager::fileExists(m_destinationPath)) {
        // Without overwriting, an existing file counts as the finished download: the delegate
        // hears full progress and the end, and no request is sent.
        if (!m_overwrite) {
            reportProgress(1.0);
            if (auto delegate = m_delegate.lock())
                delegate->downloadFinished(*this);
            return;
        }
        (void)kit::FileManager::removeItem(m_destinationPath);
    }
    // Must come before the request is built, since it sets m_offset: a new file asks for
    // "bytes=0-", one already holding 500 bytes for "bytes=500-".
    if (!openTemporaryFile())
        return fail("Temporary File can not be create!");
    kit::UrlRequest request(m_url);
    request.headers.set("Range", kit::format("bytes=%llu-", static_cast<unsigned long long>(m_offset)));
    startConnection(std::move(request));
}

void McDownload::limitRequest(kit::UrlRequest& request) const
{
    RequestLimits::of(RequestLimits::Kind::VoiceClip).applyTo(request);
}

// The name comes from the URL, which the service chose: it must stay a plain name in the folder.
bool McDownload::preparePaths()
{
    // A name that was set wins. One taken from the URL keeps its last 32 UTF-16 units, so a
    // 40-unit name loses its first 8 and keeps its extension; it is stored, so a restart finds the
    // same temporary file.
    if (m_fileName.empty()) {
        std::string last = m_url->lastPathComponent();
        std::size_t length = kit::text::utf16Length(last);
        m_fileName = length > kMaxFileNameLength ? kit::text::substringFrom(last, length - kMaxFileNameLength) : last;
    }
    if (m_filePath.empty())
        m_filePath = kit::Paths::documents();
    auto destination = ZelmoraLocalData::safeFilePath(m_filePath, m_fileName);
    if (!destination)
        return false;
    m_destinationPath = *destination;
    m_temporaryPath = m_destinationPath.string() + ".TempDownload";
    return true;
}

bool McDownload::openTemporaryFile()
{
    closeFile();
    if (!kit::FileManager::fileExists(m_temporaryPath) && kit::FileManager::writeFileAtomically(m_temporaryPath, "").isError())
        return false;
    // Append mode keeps the bytes of an earlier attempt and puts new ones behind them. Both
    // offsets start at the file's length; m_offset then grows with the data while m_startOffset
    // marks where this reply began.
    m_fileHandle.open(m_temporaryPath, std::ios::binary | std::ios::app);
    m_offset = m_startOffset = kit::FileManager::fileSize(m_temporaryPath).value_or(0);
    return m_fileHandle.is_open();
}

void McDownload::closeFile()
{
    if (m_fileHandle.is_open())
        m_fileHandle.close();
}

void McDownload::stop()
{
    // The base version is named outright because this class's stopAction() calls stop(), and an
    // unqualified call would recurse without end.
    AsyncAction::stopAction();
    closeFile();
}

void McDownload::stopAndClear()
{
    stop();
    // Both paths are empty until start() has prepared them, so stopping before that deletes
    // nothing.
    for (const auto& path : { m_destinationPath, m_temporaryPath }) {
        if (!path.empty() && kit::FileManager::fileExists(path))
            (void)kit::FileManager::removeItem(path);
    }
    reportProgress(0);
}

void McDownload::fail(const std::string& err)
{
    if (auto delegate = m_delegate.lock())
        delegate->downloadFaild(*this, err);
}

void McDownload::reportProgress(double progress)
{
    if (auto delegate = m_delegate.lock())
        delegate->downloadProgressChange(*this, progress);
}

void McDownload::connectionDidReceiveResponse(kit::UrlConnection& connection, const kit::UrlResponse& response)
{
    if (!isCurrentConnection(connection))
        return;
    // The response counts only the bytes still to come: 300 expected after 200 already stored make
    // a full size of 500. A negative length means unknown and leaves m_fileSize as it was.
    if (response.expectedContentLength >= 0)
        m_fileSize = static_cast<uint64_t>(response.expectedContentLength) + m_offset;
    if (auto delegate = m_delegate.lock())
        delegate->downloadBegin(*this, response);
}

void McDownload::connectionDidReceiveData(kit::UrlConnection& connection, std::string_view data)
{
    if (!isCurrentConnection(connection))
        return;
    AsyncAction::connectionDidReceiveData(connection, data);
    m_fileHandle.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Flushed piece by piece, so the file's length on disk keeps up with m_offset.
    m_fileHandle.flush();
    m_offset += data.size();
    if (m_fileSize > 0) // Without a length from the response there is nothing to measure against.
        reportProgress(static_cast<double>(m_offset) / static_cast<double>(m_fileSize));
}

void McDownload::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    if (!isCurrentConnection(connection))
        return;
    // The stream is closed before the file is read, moved or cut by the steps below.
    closeFile();
    std::string holdData = takeReceivedData();
    // A resumed reply carries the middle of the clip, so the header is read from the whole file.
    if (fileHeader(m_temporaryPath) == kVoiceHeader && !holdData.empty())
        return finishDownload();
    // Comes before the token renewal, because the restart measures the temporary file again: an
    // 80-byte JSON reply to a fresh download is cut back to length 0 and the next request starts
    // at byte 0.
    dropBytesOfThisReply();
    // A reply of fewer than 6 bytes, an empty one included, is reported with the general error
    // text and not parsed.
    if (holdData.size() < kVoiceHeader.size())
        return fail(kit::localized("Error"));
    auto reply = JSONObjectWithData(holdData).value_or(kit::Value());
    if (getIntValueForKey(reply, "retcode", 0) == kTokenExpiredCode)
        return doTokenExpired();
    fail(getStringValueForKey(reply, "error", ""));
}

void McDownload::connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error)
{
    if (!isCurrentConnection(connection))
        return;
    closeFile();
    clearConnection();
    fail(error.message);
}

void McDownload::finishDownload()
{
    // The delegate hears of the end only once the file stands under its destination name; a failed
    // move is reported as a failure.
    auto moved = kit::FileManager::moveItem(m_temporaryPath, m_destinationPath);
    if (moved.isError())
        return fail(moved.error().message);
    if (auto delegate = m_delegate.lock())
        delegate->downloadFinished(*this);
}

void McDownload::dropBytesOfThisReply()
{
    // With the error code passed in, a failed resize does not throw out of the connection
    // callback.
    std::error_code ignored;
    std::filesystem::resize_file(m_temporaryPath, m_startOffset, ignored);
    m_offset = m_startOffset;
}

} // namespace zelmora
