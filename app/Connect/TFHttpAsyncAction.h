#pragma once

// A request whose parameters are a dictionary, optionally with local files to upload, identified
// by a caller key (`dataObject`) or a number (`tag`) rather than a catalog, so that one owner can
// run many at once (one per chat message, one per emoticon pack). Multipart POST (180 s, the URL
// text parsed as it is) unless `mustGet`, which sends a GET of the joined parameters (20 s) and no
// files. Replies: a dictionary or an array as parsed, null for a body that is no JSON object or
// array. Shares the token renewal and the three restarts of every action.
//
// Subclasses that store files replace connectionDidFinishLoading and hand every body they do not
// keep to dealWithReturnedJsonData, which keeps the renewal and the JSON callbacks working.

#include "Connect/AsyncAction.h"
#include "Connect/TFHttpAsyncActionDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class TFHttpAsyncAction : public AsyncAction {
protected:
    struct Private {
        explicit Private() = default;
    };

public:
    // `dicParameters` and `fileInfo` are dictionaries, or null for none; fileInfo maps a form
    // field name to a local file path.
    static std::shared_ptr<TFHttpAsyncAction> create(std::string url, kit::Value dicParameters, kit::Value fileInfo,
        std::weak_ptr<TFHttpAsyncActionDelegate> delegate);
    TFHttpAsyncAction(Private, std::string url, kit::Value dicParameters, kit::Value fileInfo,
        std::weak_ptr<TFHttpAsyncActionDelegate> delegate);

    void startAction() override;
    void stopAction() override;

    void setBaseUrlStr(std::string url) { m_baseUrlStr = std::move(url); }
    void setDicParameters(kit::Value parameters);
    void setDicFileInfos(kit::Value files) { m_dicFileInfos = std::move(files); }
    void setMustGet(bool mustGet) { m_mustGet = mustGet; }
    const kit::Value& dataObject() const { return m_dataObject; }
    void setDataObject(kit::Value dataObject) { m_dataObject = std::move(dataObject); }
    uint32_t tag() const { return m_tag; }
    void setTag(uint32_t tag) { m_tag = tag; }
    std::shared_ptr<TFHttpAsyncActionDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TFHttpAsyncActionDelegate> delegate) { m_delegate = std::move(delegate); }

    void dealWithReturnedJsonData(std::string_view data);

protected:
    void reStartAction() override;
    void refreshTokenFailed(const std::string& err) override { doHttpActionFailed(err); }
    virtual void doHttpActionFinished(const kit::Value& info);
    virtual void doHttpActionFailed(const std::string& err);

    void connectionDidFinishLoading(kit::UrlConnection& connection) override;
    void connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error) override;

private:
    std::string m_baseUrlStr;
    kit::Value m_dicParameters = kit::Value::object();
    kit::Value m_dicFileInfos; // Null: no files.
    bool m_mustGet = false;
    kit::Value m_dataObject;
    uint32_t m_tag = 0;
    std::weak_ptr<TFHttpAsyncActionDelegate> m_delegate;
};

} // namespace zelmora
