#pragma once

// A clean platform with a scripted network and a signed-in member, and delegates that write what
// they hear as lines of text, removing their action from their queue first as every owner does.

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/RefreshTokenAsyncAction.h"
#include "Connect/ServiceHosts.h"
#include "Connect/TFHttpAsyncAction.h"
#include "Connect/THttpAsyncAction.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpHeaders.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

class Recorder final : public kit::Object, public THttpAsyncActionDelegate, public TFHttpAsyncActionDelegate {
public:
    static std::shared_ptr<Recorder> create() { return std::make_shared<Recorder>(); }

    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override
    {
        queue.removeFinishedAction(catalog);
        lines.push_back("failed " + std::to_string(catalog) + " " + err);
    }
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override
    {
        queue.removeFinishedAction(catalog);
        lines.push_back("ok " + std::to_string(catalog) + " " + kit::toJsonText(value));
    }
    void tHttpAsyncActionSent(uint32_t catalog, int32_t bytes, int32_t expected) override
    {
        sent.push_back({ bytes, expected });
        (void)catalog;
    }
    void tFHttpAsyncActionDidFailWithError(TFHttpAsyncAction& action, const std::string& error) override
    {
        forget(action);
        lines.push_back("failed " + kit::toJsonText(action.dataObject()) + " " + error);
    }
    void tFHttpAsyncActionDidFinishWithInfo(TFHttpAsyncAction& action, const kit::Value& info) override
    {
        forget(action);
        lines.push_back("info " + kit::toJsonText(action.dataObject()) + " " + kit::toJsonText(info));
    }
    void tFHttpAsyncActionDidFinishDownloadingWithFilePath(TFHttpAsyncAction& action,
        const std::filesystem::path& path) override
    {
        forget(action);
        lines.push_back("file " + kit::toJsonText(action.dataObject()) + " " + path.string());
    }

    // Owners remove by the key they added with: the tag when they set one, else the key object.
    void forget(TFHttpAsyncAction& action)
    {
        if (action.tag())
            queue.removeFinishedAction(action.tag());
        else
            queue.removeTFAction(action.dataObject());
    }

    std::shared_ptr<Recorder> self() { return sharedSelf<Recorder>(); }

    HttpAsyncActionQueue queue;
    std::vector<std::string> lines;
    std::vector<std::pair<int32_t, int32_t>> sent;
};

// A signed-in member with a login token, on a clean platform.
class SignedInTest : public ::testing::Test {
protected:
    SignedInTest()
    {
        ShareData::resetSharedInstance();
        ServiceHosts::setShared(ServiceHosts());
        auto& share = ShareData::sharedInstance();
        share.setDeviceID("DEV-1");
        auto& device = *share.deviceInfo();
        device.account = "Ann+B@Example.com";
        device.password = "secret";
        device.appVer = "3.2";
        device.token = "t1";
        auto member = std::make_shared<UserInfo>();
        member->uid = 4242;
        share.setCurUserInfo(member);
    }
    ~SignedInTest() override
    {
        ShareData::resetSharedInstance();
    }

    std::string api(const char* path) const { return ServiceHosts::shared().apiHost + path; }
    void run() { kit::RunLoop::main().runUntilIdle(); }

    kit::testing::PlatformReset platform;
    std::shared_ptr<Recorder> owner = Recorder::create();
};

// The boundary a multipart request names in its Content-Type; empty when it names none.
inline std::string boundaryOf(const kit::HttpHeaders& headers)
{
    std::string type = headers.value("Content-Type").value_or("");
    auto at = type.find("boundary=");
    return at == std::string::npos ? std::string() : type.substr(at + 9);
}

class ConnectTest : public SignedInTest {
protected:
    kit::testing::FakeTransport fake;
};

} // namespace zelmora::testing
