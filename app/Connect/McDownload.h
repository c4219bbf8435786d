#pragma once

// A resumable download of one voice clip: the bytes go into "<destination>.TempDownload", a
// restarted download asks only for the bytes after those already there (a Range request), and the
// file is kept under its destination name only when it begins with the voice-clip header
// "#!AMR\n". Any other reply is read as the service's JSON: an expired token is renewed and the
// download started again; anything else is reported with the reply's error text. Bytes of a reply
// that is not part of the clip are taken out of the temporary file again.

#include "Connect/AsyncAction.h"

#include "kit/net/Url.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class McDownload;

// Every operation is optional.
class McDownloadDelegate {
public:
    virtual ~McDownloadDelegate() = default;
    virtual void downloadBegin(McDownload&, const kit::UrlResponse&) { }
    virtual void downloadProgressChange(McDownload&, double) { }
    virtual void downloadFinished(McDownload&) { }
    virtual void downloadFaild(McDownload&, const std::string&) { }
};

class McDownload final : public AsyncAction {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<McDownload> create(std::optional<kit::Url> url);
    McDownload(Private, std::optional<kit::Url> url) : m_url(std::move(url)) { }
    ~McDownload() override;

    void start();
    void stop();
    // Stops, deletes the destination and temporary files, and reports progress 0.
    void stopAndClear();

    void startAction() override { start(); }
    void stopAction() override { stop(); }

    void setDelegate(std::weak_ptr<McDownloadDelegate> delegate) { m_delegate = std::move(delegate); }
    void setOverwrite(bool overwrite) { m_overwrite = overwrite; }
    void setUrl(std::optional<kit::Url> url) { m_url = std::move(url); }
    void setFileName(std::string name) { m_fileName = std::move(name); }
    void setFilePath(std::filesystem::path folder) { m_filePath = std::move(folder); }

private:
    bool preparePaths();
    bool openTemporaryFile();
    void closeFile();
    void finishDownload();
    void dropBytesOfThisReply();

    void limitRequest(kit::UrlRequest& request) const override;
    void reStartAction() override { start(); }
    void refreshTokenFailed(const std::string& err) override { fail(err); }
    void fail(const std::string& err);
    void reportProgress(double progress);

    void connectionDidReceiveResponse(kit::UrlConnection& connection, const kit::UrlResponse& response) override;
    void connectionDidReceiveData(kit::UrlConnection& connection, std::string_view data) override;
    void connectionDidFinishLoading(kit::UrlConnection& connection) override;
    void connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error) override;

    std::weak_ptr<McDownloadDelegate> m_delegate;
    bool m_overwrite = false;
    std::optional<kit::Url> m_url;
    std::string m_fileName;
    std::filesystem::path m_filePath;
    uint64_t m_fileSize = 0;
    std::filesystem::path m_destinationPath;
    std::filesystem::path m_temporaryPath;
    std::ofstream m_fileHandle;
    uint64_t m_offset = 0;
    uint64_t m_startOffset = 0; // The temporary file's length when this reply began.
};

} // namespace zelmora
