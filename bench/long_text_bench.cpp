// Texts far longer than their views show, as a reply may bring them (a 1 MiB nickname under the
// 4 MiB reply cap) and as a member may type them: the time to draw a one-line row label and a
// three-line label holding 1 MiB (the row must draw within a frame, 16 ms), and the time of one
// keystroke (the edit, the caret and the view's drawing) in a text view and a text field that
// already hold 2,000 to 64,000 characters (linear in the length at most). Run from a Release
// build: build-release/bench/long_text_bench.

#include "bench/support/Comparison.h"
#include "kit/media/ImageContext.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace kit::ui;

namespace {

constexpr double kScale = 2;

double medianMilliseconds(int rounds, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Latin and Chinese words without end, a mebibyte of them.
std::string mebibyteText()
{
    std::string text;
    while (text.size() < (1 << 20))
        text += "nickname 昵称很长 ";
    return text;
}

// What the display does for a view that changed: its drawing recorded, then played into pixels.
void drawView(View& view)
{
    DrawingContext drawing(view.bounds());
    view.draw(drawing);
    ImageContext pixels(view.bounds().size, false, kScale);
    drawing.replay(pixels);
}

double labelDrawMilliseconds(const std::string& text, int lines, double height)
{
    kit::testing::UiPlatformReset platform;
    auto label = Label::create({ 15, 100, 200, height });
    label->setNumberOfLines(lines);
    label->setLineBreakMode(LineBreakMode::TruncatingTail);
    return medianMilliseconds(9, [&] {
        label->setText(text + std::to_string(label->text().size() % 7));
        drawView(*label);
    });
}

// One keystroke at the end of a text of `characters`: the letter goes in, the view draws.
template<typename Input>
double keystrokeMilliseconds(int characters)
{
    kit::testing::UiPlatformReset platform;
    auto window = Window::create(Screen::mainScreen().bounds());
    auto input = Input::create({ 10, 80, 300, 120 });
    window->addSubview(input);
    window->makeKeyAndVisible();
    std::string text;
    while (static_cast<int>(text.size()) < characters)
        text += "word 字 ";
    input->setText(text);
    (void)input->becomeFirstResponder();
    return medianMilliseconds(21, [&] {
        (void)input->insertText("a");
        (void)input->caretRect();
        drawView(*input);
    });
}

} // namespace

int main()
{
    auto big = mebibyteText();
    double oneLine = labelDrawMilliseconds(big, 1, 20);
    double threeLines = labelDrawMilliseconds(big, 3, 60);
    std::printf("1 MiB in a one-line label: %.2f ms a draw; in a three-line label: %.2f ms\n", oneLine, threeLines);
    bench::printFigure("1 MiB text in a one-line label, a draw", oneLine, "ms", "<= 16 ms");
    bench::printFigure("1 MiB text in a three-line label, a draw", threeLines, "ms", "<= 16 ms");
    for (int characters : { 2000, 8000, 32000, 64000 }) {
        double view = keystrokeMilliseconds<TextView>(characters);
        double field = keystrokeMilliseconds<TextField>(characters);
        std::printf("a keystroke at %d characters: text view %.2f ms, text field %.2f ms\n", characters, view, field);
        bench::printFigure("a keystroke in a text view of " + std::to_string(characters) + " characters", view, "ms",
            "linear in the length");
        bench::printFigure("a keystroke in a text field of " + std::to_string(characters) + " characters", field, "ms",
            "linear in the length");
    }
    return 0;
}
