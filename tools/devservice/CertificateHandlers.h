#pragma once

// Identity authentication on the main API host: the list of the certificate kinds with the
// member's state of each (`/photo/http_certget.php`, names and explanations in "zh" or "en" by
// `lang`, explanations separated by "#"), and the upload of a proof (`/photo/http_certupload.php`,
// the kind's service number as `type`, the picture in `upload_file`), which puts the kind under
// review. The states also answer the profile field 238.

#include "tools/devservice/CertificateStore.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

namespace devservice {

class CertificateHandlers {
public:
    static constexpr int NOT_AN_IMAGE = -2;
    static constexpr int UNKNOWN_KIND = -3;

    CertificateHandlers(ServiceContext& context, CertificateStore& certificates)
        : m_context(context)
        , m_certificates(certificates)
    {
    }

    void install(HostServer& api);

private:
    void list(Exchange& exchange);
    void upload(Exchange& exchange);

    ServiceContext& m_context;
    CertificateStore& m_certificates;
};

} // namespace devservice
