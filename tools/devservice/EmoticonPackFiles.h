#pragma once

// The emoticon packs the service offers: their list (`eminfo` of "/photo/http_empack_list.php")
// and their files under the files folder "empack". Each item of a pack has the address of its
// picture (`emurl`, "<pack>-<item>.png", sent as an animated emoticon), and the pack's archive holds
// the same pictures under the names the client looks them up by: the MD5 of each address with
// ".png". Addresses carry the web host's port, which changes between runs, so the archives are
// rewritten for the address the service has now, and the pack version follows it so that a client
// fetches the packs again.

#include "tools/devservice/ServiceContext.h"

#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

#include <mutex>
#include <string>

namespace devservice {

class EmoticonPackFiles {
public:
    static constexpr int PACKS = 2;
    static constexpr int ITEMS_PER_PACK = 6;

    explicit EmoticonPackFiles(ServiceContext& context)
        : m_context(context)
    {
    }

    // The pictures, named without any address; kept when an earlier run made them.
    [[nodiscard]] kit::Status writePictures() const;
    // The list for the service's current address, its archives written first when needed.
    [[nodiscard]] kit::Result<kit::Value> list();

private:
    kit::Value pack(int number) const;
    kit::Status writeArchive(int number, const kit::Value& items) const;
    std::string pictureName(int pack, int item) const;

    ServiceContext& m_context;
    std::mutex m_mutex;
    std::string m_archivesFor; // The web address the archives were last written for.
};

} // namespace devservice
