/*
 * Loads a bundled UTF-16 text, converts it to UTF-8 with iconv and shows it in a read-only text
 * view that resizes with the screen. viewDidLoad finds the file and disclaimerText reads and
 * decodes it; a failure at any of these steps ends as an empty view.
 */
#include "Account/DisclaimerViewController.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Localized.h"
#include "kit/ui/TextView.h"

#include <iconv.h>

#include <cerrno>

namespace zelmora {

namespace {

// UTF-16 of either byte order (its mark says which; big-endian without one) to UTF-8; nothing
// for a text that does not decode.
std::optional<std::string> utf8FromUtf16(std::string bytes)
{
    iconv_t converter = ::iconv_open("UTF-8", "UTF-16");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Two bytes of UTF-16 become at most three of UTF-8, so twice the input is enough for a single
    // iconv call.
    std::string out(bytes.size() * 2 + 4, '\0');
    char* in = bytes.data();
    size_t inLeft = bytes.size();
    char* outPos = out.data();
    size_t outLeft = out.size();
    size_t converted = ::iconv(converter, &in, &inLeft, &outPos, &outLeft);
    ::iconv_close(converter);
    // A broken or cut-off character makes iconv return -1, and the whole text is then refused
    // instead of shown in part.
    if (converted == size_t(-1) || inLeft != 0)
        return std::nullopt;
    // iconv lowers outLeft by what it wrote: the four bytes FF FE 41 00 get a buffer of 12, leave
    // 11 and give the one letter A.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

std::shared_ptr<DisclaimerViewController> DisclaimerViewController::create()
{
    return std::make_shared<DisclaimerViewController>();
}

DisclaimerViewController::DisclaimerViewController()
{
    setTitle(kit::localized("disclaimer_title"));
}

void DisclaimerViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(kit::localized("disclaimer_title"));
    auto file = kit::Bundle::main().pathForResource("disclaimer", "txt");
    auto textView = kit::ui::TextView::create(view()->bounds());
    textView->setEditable(false);
    textView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    textView->setFont(kit::ui::Font::systemFont(17));
    textView->setText(file ? disclaimerText(*file) : std::string());
    view()->addSubview(textView);
}

std::string DisclaimerViewController::disclaimerText(const std::filesystem::path& file)
{
    auto bytes = kit::FileManager::readFile(file);
    if (bytes.isError())
        return {};
    return utf8FromUtf16(std::move(bytes.value())).value_or("");
}

} // namespace zelmora
