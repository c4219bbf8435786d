/*
 * Cuts a marked-up line into pieces and joins them into one styled string. Each cut is judged
 * alone by pieceOf, so a colour does not carry over to the next piece.
 */
#include "Purchase/AccountMarkup.h"

#include "Extends/Zelmora_Color.h"

namespace zelmora {

namespace {

AccountMarkup::Piece pieceOf(std::string_view piece)
{
    auto close = piece.find('>');
    if (close == std::string_view::npos)
        return { std::string(piece), std::nullopt };
    // A second ">" ends the text: "B1002C>12>x" gives "12", and the "x" is dropped.
    auto run = piece.substr(close + 1);
    return { std::string(run.substr(0, run.find('>'))), Zelmora_Color::getColorWithName(piece.substr(0, close)) };
}

} // namespace

std::vector<AccountMarkup::Piece> AccountMarkup::parse(std::string_view text)
{
    std::vector<Piece> pieces;
    while (true) {
        auto open = text.find('<');
        // With no "<" left, open is npos and substr takes the whole rest, so the last piece is
        // kept before the loop returns.
        auto piece = pieceOf(text.substr(0, open));
        if (!piece.text.empty())
            pieces.push_back(std::move(piece));
        if (open == std::string_view::npos)
            return pieces;
        text.remove_prefix(open + 1);
    }
}

kit::ui::AttributedString AccountMarkup::attributedLine(std::string_view text, const kit::ui::Font& font,
    const kit::ui::Color& defaultColor)
{
    kit::ui::AttributedString line;
    for (const auto& piece : parse(text)) {
        kit::ui::TextStyle style;
        style.font = font;
        style.foregroundColor = piece.color.value_or(defaultColor);
        line.append(piece.text, style);
    }
    return line;
}

} // namespace zelmora
