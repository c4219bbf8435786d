#pragma once

// The look at a page before the layout library gets it: the page is parsed once by the HTML parser
// alone (linear work, no recursion) and its tree measured against PageLimits, so that a page too
// big, too deep or too rich in words or style rules is refused before anything recurses over it
// or matches rules against it.

#include "kit/foundation/Result.h"
#include "kit/net/UrlError.h"
#include "kit/ui/PageLimits.h"

#include <string_view>

namespace kit::ui {

class HtmlPageCheck {
public:
    // A page past its limits is refused as a reply too large is.
    static constexpr int ERROR_PAGE_TOO_COMPLEX = static_cast<int>(UrlErrorCode::DataLengthExceedsMaximum);

    static Status check(std::string_view html, const PageLimits& limits);
};

} // namespace kit::ui
