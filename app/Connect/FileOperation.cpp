#include "Connect/FileOperation.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/RunLoop.h"

namespace zelmora {

std::shared_ptr<FileOperation> FileOperation::create(std::filesystem::path filePath, int32_t actionTag,
    std::weak_ptr<FileOperationDelegate> andDelegate)
{
    return std::make_shared<FileOperation>(Private {}, std::move(filePath), actionTag, std::move(andDelegate));
}

FileOperation::FileOperation(Private, std::filesystem::path filePath, int32_t actionTag,
    std::weak_ptr<FileOperationDelegate> delegate)
    : m_filePath(std::move(filePath))
    , m_indexTag(actionTag)
    , m_delegate(std::move(delegate))
{
}

void FileOperation::start()
{
    kit::DispatchQueue::global().async([self = sharedSelf<FileOperation>()] { self->main(); });
}

// The worker posts and goes on rather than waiting for the main thread, so an owner that is being
// released on the main thread never waits for a worker that waits for it.
void FileOperation::main()
{
    if (m_cancelled)
        return;
    auto bytes = kit::FileManager::readFile(m_filePath);
    auto self = sharedSelf<FileOperation>();
    if (bytes.isError())
        kit::RunLoop::main().post([self] { self->notifyGetFileDataFail(); });
    else
        kit::RunLoop::main().post([self, data = std::move(bytes.value())] { self->notifyGetFileDataSucess(data); });
}

void FileOperation::notifyGetFileDataSucess(const std::string& data)
{
    m_finished = true;
    if (m_cancelled)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->getFileDataSucess(data, m_indexTag);
}

void FileOperation::notifyGetFileDataFail()
{
    m_finished = true;
    if (m_cancelled)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->getFileDataFail(m_indexTag);
}

} // namespace zelmora
