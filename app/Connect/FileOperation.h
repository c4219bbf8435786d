#pragma once

// Reads one file off the main thread and reports its bytes, or that it could not be read, to its
// delegate on the main run loop. The owner keeps the operations it started and cancels them (and
// clears their delegate) before it goes away; a cancelled operation reports nothing.

#include "kit/foundation/Object.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace zelmora {

// Both operations are optional.
class FileOperationDelegate {
public:
    virtual ~FileOperationDelegate() = default;
    virtual void getFileDataSucess(const std::string& /*data*/, int32_t /*withTag*/) { }
    virtual void getFileDataFail(int32_t /*tag*/) { }
};

class FileOperation final : public kit::Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<FileOperation> create(std::filesystem::path filePath, int32_t actionTag,
        std::weak_ptr<FileOperationDelegate> andDelegate);
    FileOperation(Private, std::filesystem::path filePath, int32_t actionTag, std::weak_ptr<FileOperationDelegate> delegate);

    // Runs main() on the global queue.
    void start();
    // The read itself, on a worker thread; the report goes to the main run loop.
    void main();
    void cancel() { m_cancelled = true; }
    bool isFinished() const { return m_finished; }

    // Main thread only.
    void setDelegate(std::weak_ptr<FileOperationDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void notifyGetFileDataSucess(const std::string& data);
    void notifyGetFileDataFail();

    const std::filesystem::path m_filePath;
    const int32_t m_indexTag;
    std::weak_ptr<FileOperationDelegate> m_delegate;
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_finished { false };
};

} // namespace zelmora
