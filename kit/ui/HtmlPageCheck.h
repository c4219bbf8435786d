#pragma once

// The look at a page before the layout library gets it, and the one place where a page's bytes
// become what the library reads. The page is parsed once by the HTML parser alone (linear work, no
// recursion) and its tree measured against PageLimits, so that a page too big, too deep or too rich
// in words, style rules or table cells is refused before anything recurses over it or matches rules
// against it. What passes is handed on with its attribute values bounded (PageAttributes), edited
// in place so that the library's own parse of it builds the same tree.

#include "kit/foundation/Result.h"
#include "kit/net/UrlError.h"
#include "kit/ui/PageLimits.h"

#include <string>
#include <string_view>

namespace kit::ui {

class HtmlPageCheck {
public:
    // A page past its limits is refused as a reply too large is.
    static constexpr int ERROR_PAGE_TOO_COMPLEX = static_cast<int>(UrlErrorCode::DataLengthExceedsMaximum);
    // A page the layout library gives up on as it reads it, as a reply that cannot be read is.
    static constexpr int ERROR_PAGE_UNREADABLE = static_cast<int>(UrlErrorCode::BadServerResponse);

    // The page as the library is to read it, or why it is refused.
    static Result<std::string> check(std::string_view html, const PageLimits& limits);
};

} // namespace kit::ui
