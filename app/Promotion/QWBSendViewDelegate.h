#pragma once

// Hears the OAuth 1.0 microblog's post dialog: its appearing and closing, and the outcome of a
// post (the raw reply bytes, or the connection's error text). Every operation is optional.

#include <string>

namespace zelmora {

class QWeiboSendView;

class QWBSendViewDelegate {
public:
    virtual ~QWBSendViewDelegate() = default;
    virtual void sendViewWillAppear(QWeiboSendView&) { }
    virtual void sendViewDidLoad(QWeiboSendView&) { }
    virtual void sendViewWillDisappear(QWeiboSendView&) { }
    virtual void sendViewDidDismiss(QWeiboSendView&) { }
    virtual void requestDidFailWithError(const std::string& /*error*/) { }
    virtual void requestDidLoad(const std::string& /*data*/) { }
};

} // namespace zelmora
