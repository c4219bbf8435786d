#pragma once

// What the shown windows put on the screen, as lines a check outside the program reads beside the
// screen's picture: every text drawn (where its view is, where the text itself lies, what of it
// could not be shown), every control that draws, every scroll view with where its content rests,
// and the bars. Points are the screen's. One record a line, fields split by tabs, each field
// "name=value" (a text's "\", tab and line break written as "\\", "\t" and "\n"):
//
//   screen    frame=0,0,320,568 front=UserInfoViewController
//   bar       kind=navigation frame=0,20,320,44
//   control   path=0/1/4 class=Button classes=Window/.../Button frame=...
//   scroll    path=0/1/2 class=TableView classes=Window/.../TableView frame=... contentTop=64 atRest=1
//   text      path=0/1/5 class=Label classes=Window/.../Label frame=... extent=... visible=...
//             cut=0 lines=1 mode=tail control=0 size=15 color=0,0,0,1 placeholder=0 framed=0 missing= text=...
//   stretched path=0/1/6 class=ImageView classes=Window/.../ImageView frame=... inner=... visible=...
//             caps=7,12,7,12 image=name
//
// `front` is the class of the screen a person is on (presented, in its tab, on top of its
// navigation, as UiDriver::visibleScreen finds it), left out when no window shows a controller.
// `path` numbers a view by the positions of it and its ancestors among their shown siblings, so a
// view's path starts with its ancestors'; `classes` names the classes along the same way, from the
// window to the view. A text's `extent` is the box its lines take; `visible` what of the view
// clipping ancestors leave on screen (a scroll view clips what is scrolled away, which `unclipped`
// leaves out: only the view and the clipping ancestors that are not scroll views count there).
// `cut` says the text was shortened (an ellipsis, or lines or characters left out);
// `framed` marks a line of a text frame (a bubble's text, drawn a line at a time); `missing` lists
// the characters no face has a glyph for. A `stretched` picture is one drawn in pieces by its cap
// insets (`caps`, top, left, bottom and right, in its own points): `frame` is where it is drawn and
// `inner` where its stretched middle is, so the joins of its pieces lie on the edges of `inner`;
// `image` is the bundle name it was loaded by (empty for another picture). Only pictures drawn
// upright are listed (not in a turned or mirrored view). A text or control that an opaque view or a
// bar painted later covers whole (a screen stacked under the one in front) is left out. Main thread
// only.

#include <string>

namespace kit::testing {

class ScreenRecord {
public:
    static std::string ofScreen();
    static std::string escaped(const std::string& text);
    static std::string unescaped(const std::string& text);
};

} // namespace kit::testing
