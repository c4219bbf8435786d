#pragma once

// Reads what a member summary draws, one line per command that shows something, with the state
// that matters to a reader: the image's name, the text, where it goes, its font and colour.

#include "Custom/UserInfoView.h"
#include "Modal/UserInfo.h"

#include "kit/ui/DrawingContext.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

inline std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

inline std::string hex(const kit::ui::Color& color)
{
    char buffer[16];
    auto channel = [](double c) { return static_cast<int>(c * 255 + 0.5); };
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", channel(color.red), channel(color.green),
        channel(color.blue));
    return buffer;
}

inline std::string fontText(const kit::ui::Font& font)
{
    return (font.bold ? "bold " : "") + number(font.pointSize);
}

// The line for one command; empty for a command that shows nothing.
inline std::string summary(const kit::ui::DrawingCommand& command)
{
    namespace draw = kit::ui::draw;
    if (auto* image = std::get_if<draw::DrawImage>(&command)) {
        auto& r = image->rect;
        return "image " + image->image->name() + " " + number(r.x()) + "," + number(r.y()) + " " + number(r.width())
            + "x" + number(r.height());
    }
    if (auto* text = std::get_if<draw::DrawText>(&command)) {
        auto& r = text->rect;
        std::string where = number(r.x()) + "," + number(r.y());
        if (!text->singleLine)
            where = "in " + where + " " + number(r.width()) + "x" + number(r.height());
        else if (text->mode != kit::ui::LineBreakMode::Clip)
            where += " width " + number(r.width());
        return "text \"" + text->text + "\" " + where + " " + fontText(text->font) + " " + hex(text->color);
    }
    if (auto* clip = std::get_if<draw::ClipToRect>(&command))
        return "clip " + number(clip->rect.x()) + "," + number(clip->rect.y()) + " " + number(clip->rect.width()) + "x"
            + number(clip->rect.height());
    if (std::holds_alternative<draw::SaveState>(command))
        return "save";
    if (std::holds_alternative<draw::RestoreState>(command))
        return "restore";
    return {};
}

// What the summary draws now, as it stands.
inline std::vector<std::string> drawnLines(UserInfoView& view)
{
    kit::ui::DrawingContext context(view.bounds());
    view.draw(context);
    std::vector<std::string> list;
    for (const auto& command : context.commands()) {
        if (auto line = summary(command); !line.empty())
            list.push_back(line);
    }
    return list;
}

// The member the summaries show, with her profile filled in.
inline std::shared_ptr<UserInfo> lily()
{
    auto member = std::make_shared<UserInfo>();
    member->uid = 42;
    member->nickName = "Lily";
    member->age = 28;
    member->marriage = "1";
    member->degree = "40";
    member->height = 168;
    member->location = "11";
    member->subLocation = "1105";
    member->salary = "30";
    member->birthday = "0314";
    member->birthday_year = "1998";
    member->zodiac = "12";
    return member;
}

} // namespace zelmora::testing
