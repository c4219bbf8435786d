// Drawing the screens: the client signs the stand-in's demo account in (both run in this process),
// opens every screen the console's `open` accepts as the gallery does, and records the drawing
// commands a picture of each makes. The recordings are then drawn (a) through our image context and
// (b) through bare Cairo calls of the same commands, in paired rounds, into one screen-sized bitmap.
// Beside them: a picture of each screen as `shot` takes it (recorded, drawn and encoded as PNG),
// timed during the walk.
//
//   build-release/bench/drawing_bench [--benchmark_...]
//
// The bare side draws what the commands say as a program using Cairo alone would: a picture with
// cap insets is stretched whole, a gradient pads both ways, a pattern colour repeats its image, text
// goes through cairo_show_text at the lines our measurer breaks, and shadows (which Cairo lacks) are
// left out; the walk prints how many commands of each such kind the screens hold. Both sides draw
// the pictures from drawn copies made once, before the rounds.

#include "bench/support/Comparison.h"
#include "bench/support/PairedRounds.h"
#include "bench/support/RateReporter.h"

#include "App/BuiltScreens.h"
#include "App/LaunchArguments.h"
#include "App/ScreenGallery.h"
#include "App/ZelmoraAppDelegate.h"
#include "App/ZelmoraConsole.h"
#include "Common/ShareData.h"
#include "Connect/ServiceHosts.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "kit/media/FontMap.h"
#include "kit/media/ImageContext.h"
#include "kit/media/ImageEncoder.h"
#include "kit/testing/Console.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewPainter.h"
#include "tools/devservice/DevService.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

using kit::ui::DrawingCommand;
namespace draw = kit::ui::draw;

// Written once by walkTheScreens and only read afterwards, by both timed functions and by main. A
// screen that could not be shown has no entry, so the number of screens may be below the number of
// registered names.
struct Recorded {
    std::vector<kit::ui::DrawingContext> screens;
    // Medians over the screens: a picture drawn, and a shot (a picture as PNG).
    double pictureMilliseconds = 0;
    double shotMilliseconds = 0;
    int shadows = 0;
    int cappedImages = 0;
    int gradients = 0;
    // The drawn copy of every picture the screens draw, held for the rounds: both sides draw from
    // ready pixels, as a program keeps the pictures of what it shows, rather than converting them
    // again as they leave a budget sized for one screen.
    std::vector<std::shared_ptr<const kit::ui::Bitmap>> pictures;
};

// The timed functions receive nothing but a benchmark::State, so the walk's results reach them
// through this one static, built on the first call.
Recorded& recorded()
{
    static Recorded walk;
    return walk;
}

// Returns the pointer by reference so the walk can put the bitmap in it. It stays null until
// walkTheScreens has nearly finished, and BareReplay's constructor and both timed functions
// dereference it, so no drawing may come before the walk.
std::shared_ptr<kit::ui::Bitmap>& target()
{
    static std::shared_ptr<kit::ui::Bitmap> bitmap;
    return bitmap;
}

// ---- The walk -------------------------------------------------------------------------------

std::unique_ptr<devservice::DevService> startStandIn()
{
    devservice::DevServiceOptions options;
    // The process id in the name gives each running bench a data directory of its own.
    options.dataDirectory = std::filesystem::temp_directory_path() / ("drawing-bench-" + std::to_string(::getpid()));
    auto service = devservice::DevService::start(options);
    if (service.isError()) {
        std::fprintf(stderr, "the stand-in did not start: %s\n", service.error().message.c_str());
        std::exit(1);
    }
    return std::move(service.value());
}

void launchClient(const devservice::DevService& service)
{
    const auto& urls = service.urls();
    std::vector<std::string> hosts = { "--api-host", urls.api, "--api2-host", urls.geo, "--web-host", urls.web,
        "--mobile-web-host", urls.mobileWeb, "--watermark-host", urls.web, "--oauth1-open-host", urls.microblog,
        "--oauth1-api-host", urls.microblog, "--oauth2-host", urls.microblog };
    auto home = service.options().dataDirectory / "client";
    std::vector<std::string> arguments = { "--root", home.string() };
    auto launch = zelmora::LaunchArguments::take(arguments);
    // A refusal by either ends the process here, before launch.value() is read below.
    if (zelmora::ServiceHosts::configure(hosts).isError() || launch.isError()) {
        std::fprintf(stderr, "the client's arguments were refused\n");
        std::exit(1);
    }
    std::filesystem::create_directories(home);
    launch.value().applyPlatformSettings();
    // The walk takes its list of names from this shared registry, so the screens have to be
    // registered before it starts.
    zelmora::registerBuiltScreens(zelmora::ScreenRegistry::shared());
    launch.value().launch(zelmora::ZelmoraAppDelegate::create());
    // Signed in from the welcome page, as ./run.sh --gallery does.
    std::istringstream commands("wait 1\ntap Me\ntype \"E-mail or mobile\" " + service.options().demoAccount
        + "\ntype Password " + service.options().demoPassword + "\nreturn\nwait 2\n");
    std::ostringstream answers;
    static zelmora::ZelmoraConsole console; // Its reader thread may still be ending as run() returns.
    console.run(commands, answers);
}

// Adds one screen's commands to the walk's running totals. Commands are counted, not distinct
// pictures: one capped picture drawn three times adds three.
void count(Recorded& walk, const kit::ui::DrawingContext& screen)
{
    for (const auto& command : screen.commands()) {
        // A SetShadow without a colour adds nothing to the count.
        if (auto* shadow = std::get_if<draw::SetShadow>(&command); shadow && shadow->color)
            ++walk.shadows;
        if (auto* image = std::get_if<draw::DrawImage>(&command); image && image->image->isResizable())
            ++walk.cappedImages;
        walk.gradients += std::holds_alternative<draw::DrawLinearGradient>(command) ? 1 : 0;
    }
}

// Keeps a shared pointer to the bitmap of each drawn image and of each pattern used in a fill. A
// picture used by several commands is pushed each time, which costs only another pointer.
void holdPictures(Recorded& walk, const kit::ui::DrawingContext& screen)
{
    for (const auto& command : screen.commands()) {
        if (auto* image = std::get_if<draw::DrawImage>(&command))
            walk.pictures.push_back(image->image->bitmap());
        if (auto* fill = std::get_if<draw::FillRect>(&command); fill && fill->color.pattern)
            walk.pictures.push_back(fill->color.pattern->bitmap());
        if (auto* fill = std::get_if<draw::FillPath>(&command); fill && fill->color.pattern)
            walk.pictures.push_back(fill->color.pattern->bitmap());
    }
}

// Runs the work three times and reports the middle time, so one slow run, such as a first one that
// fills caches, does not decide the figure: 9, 4 and 5 ms give 5. Whatever is passed in must bear
// repeating.
template<typename Take>
double millisecondsOf(const Take& take)
{
    std::vector<double> times;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        take();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return bench::median(times);
}

// Has to finish before any benchmark runs, since it fills recorded() and target(). Each screen is
// shown, left to settle, recorded, timed and closed before the next one opens.
void walkTheScreens()
{
    auto service = startStandIn();
    launchClient(*service);
    kit::testing::UiDriver driver;
    auto& walk = recorded();
    std::vector<double> pictures, shots;
    for (const auto& name : zelmora::ScreenRegistry::shared().screenNames()) {
        zelmora::ScreenRequest request(name);
        // Without a signed-in user, or with a uid of 0, the request keeps its default member.
        if (auto me = zelmora::ShareData::sharedInstance().curUserInfo(); me && me->uid != 0)
            request.memberId = me->uid;
        if (!zelmora::ZelmoraConsole::show(request, driver).isError()) {
            // Recording before the screen settles could catch it half loaded, and the rounds would
            // then replay that unfinished state.
            driver.waitUntilSettled(kit::testing::Console::settleSeconds, kit::testing::Console::settleLimitSeconds);
            walk.screens.push_back(kit::ui::ViewPainter::recordScreen());
            count(walk, walk.screens.back());
            holdPictures(walk, walk.screens.back());
            pictures.push_back(millisecondsOf([] { benchmark::DoNotOptimize(kit::ui::ViewPainter::ofScreen()); }));
            std::fprintf(stderr, "drawing_bench: %s pictured in %.1f ms\n", name.c_str(), pictures.back());
            // Each shot draws the picture afresh before encoding it, so this time includes the
            // cost measured just above; the gap between the two is roughly the conversion and the
            // PNG encoding.
            shots.push_back(millisecondsOf([] {
                benchmark::DoNotOptimize(
                    kit::media::ImageEncoder::pngRepresentation(*kit::ui::ViewPainter::ofScreen()->toImage()));
            }));
        }
        // Stands outside the condition so that whatever a failed attempt left open is closed too,
        // before the next name is tried.
        zelmora::ScreenGallery::closeWhatWasOpened(driver);
    }
    // A median of medians: each entry is already the middle of three runs of one screen.
    walk.pictureMilliseconds = bench::median(pictures);
    walk.shotMilliseconds = bench::median(shots);
    auto& screen = kit::ui::Screen::mainScreen();
    double scale = screen.scale();
    // The bounds are in points and the bitmap in pixels, rounded up so that a partly covered last
    // pixel still exists: 320.25 points at scale 2 is 640.5, hence 641 pixels. The scale is handed
    // on with the bitmap, and BareReplay reads it back from there.
    target() = std::make_shared<kit::ui::Bitmap>(static_cast<int>(std::ceil(screen.bounds().width() * scale)),
        static_cast<int>(std::ceil(screen.bounds().height() * scale)), true, scale);
    std::printf("walked %zu screens: %d shadows, %d capped pictures, %d gradients\n", walk.screens.size(), walk.shadows,
        walk.cappedImages, walk.gradients);
    std::fflush(stdout);
    // The stand-in's threads would outlive the statics they use.
    (void)service.release();
}

// ---- The bare side --------------------------------------------------------------------------

class BareReplay {
public:
    // Made anew for each screen on a fresh cairo_t, which it borrows. Scaling first lets the
    // commands keep their coordinates in points: at scale 2, x = 10 lands on pixel 20. Hinting is
    // off so that glyph shapes and advances are not snapped to whole pixels.
    explicit BareReplay(cairo_t* cr)
        : m_cr(cr)
    {
        cairo_scale(cr, target()->scale(), target()->scale());
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        m_options = cairo_font_options_create();
        cairo_font_options_set_hint_style(m_options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(m_options, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, m_options);
    }
    // Frees only the font options and never touches m_cr, which bareCairo has already destroyed by
    // the time this runs.
    ~BareReplay() { cairo_font_options_destroy(m_options); }

    // The state is split between Cairo (transform, clip) and m_state (such as the alpha), so both
    // have to be pushed together.
    void operator()(const draw::SaveState&)
    {
        m_saved.push_back(m_state);
        cairo_save(m_cr);
    }
    void operator()(const draw::RestoreState&)
    {
        // An unmatched cairo_restore puts the context into an error state in which it ignores all
        // further drawing, so a restore without a save is dropped.
        if (m_saved.empty())
            return;
        m_state = m_saved.back();
        m_saved.pop_back();
        cairo_restore(m_cr);
    }
    void operator()(const draw::Translate& c) { cairo_translate(m_cr, c.tx, c.ty); }
    void operator()(const draw::Scale& c) { cairo_scale(m_cr, c.sx, c.sy); }
    // Cairo's matrix fields run xx, yx, xy, yy, x0, y0, which matches a, b, c, d, tx, ty. With a =
    // 2, c = 0 and tx = 10, x = 5 maps to 20. The new transform applies to coordinates before
    // those already in force.
    void operator()(const draw::Concat& c)
    {
        cairo_matrix_t m { c.transform.a, c.transform.b, c.transform.c, c.transform.d, c.transform.tx, c.transform.ty };
        cairo_transform(m_cr, &m);
    }
    void operator()(const draw::SetFillColor& c) { m_state.fill = c.color; }
    void operator()(const draw::SetStrokeColor& c) { m_state.stroke = c.color; }
    void operator()(const draw::SetLineWidth& c) { m_state.lineWidth = c.width; }
    // Replaces the earlier alpha rather than multiplying it: 0.5 followed by 0.4 leaves 0.4. It
    // takes effect when a later command sets its source.
    void operator()(const draw::SetAlpha& c) { m_state.alpha = c.alpha; }
    // std::visit needs an overload for every kind of command, so this one must exist although it
    // does nothing.
    void operator()(const draw::SetShadow&) { }
    // A clip can only shrink, being intersected with the one in force; the way back to a larger
    // one is a RestoreState. cairo_clip also uses up the path, leaving none for the next command.
    void operator()(const draw::ClipToRect& c)
    {
        cairo_rectangle(m_cr, c.rect.minX(), c.rect.minY(), c.rect.width(), c.rect.height());
        cairo_clip(m_cr);
    }
    void operator()(const draw::ClipToPath& c)
    {
        path(c.path);
        // The fill rule stays set on the context, so every command that depends on one sets it
        // just before use.
        cairo_set_fill_rule(m_cr, rule(c.rule));
        cairo_clip(m_cr);
    }
    void operator()(const draw::FillRect& c)
    {
        cairo_rectangle(m_cr, c.rect.minX(), c.rect.minY(), c.rect.width(), c.rect.height());
        source(c.color);
        cairo_fill(m_cr);
    }
    // The line straddles the edge: a width of 2 puts 1 inside the rectangle and 1 outside. The
    // width is in user units, so it grows with the current scale.
    void operator()(const draw::StrokeRect& c)
    {
        cairo_rectangle(m_cr, c.rect.minX(), c.rect.minY(), c.rect.width(), c.rect.height());
        cairo_set_line_width(m_cr, c.lineWidth);
        source(c.color);
        cairo_stroke(m_cr);
    }
    void operator()(const draw::ClearRect& c)
    {
        // The operator is changed inside a save and restore; otherwise every later command would
        // erase too.
        cairo_save(m_cr);
        cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
        cairo_rectangle(m_cr, c.rect.minX(), c.rect.minY(), c.rect.width(), c.rect.height());
        cairo_fill(m_cr);
        cairo_restore(m_cr);
    }
    void operator()(const draw::FillPath& c)
    {
        path(c.path);
        cairo_set_fill_rule(m_cr, rule(c.rule));
        source(c.color);
        cairo_fill(m_cr);
    }
    void operator()(const draw::StrokePath& c)
    {
        path(c.path);
        cairo_set_line_width(m_cr, c.lineWidth);
        source(c.color);
        cairo_stroke(m_cr);
    }
    void operator()(const draw::DrawImage& c)
    {
        auto size = c.image->size();
        // Guards the divisions below, and a zero scale, which Cairo treats as an invalid matrix
        // that stops the whole context.
        if (size.width <= 0 || size.height <= 0 || c.rect.width() <= 0 || c.rect.height() <= 0)
            return;
        cairo_save(m_cr);
        // The clip is set while coordinates are still the command's own, before the origin and
        // unit change. It also bounds the paint below, which would otherwise spread the padded
        // edges over everything.
        cairo_rectangle(m_cr, c.rect.minX(), c.rect.minY(), c.rect.width(), c.rect.height());
        cairo_clip(m_cr);
        cairo_translate(m_cr, c.rect.minX(), c.rect.minY());
        // From here one unit is one picture pixel: a picture 120 pixels wide in a 60-point
        // rectangle is scaled by 0.5. Width and height scale separately, so proportions follow the
        // rectangle.
        cairo_scale(m_cr, c.rect.width() / c.image->pixelWidth(), c.rect.height() / c.image->pixelHeight());
        cairo_set_source_surface(m_cr, c.image->bitmap()->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_GOOD);
        // Filtering at the border then samples repeated edge pixels instead of transparent ones,
        // which would leave faint edges.
        cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
        cairo_paint_with_alpha(m_cr, c.alpha * m_state.alpha);
        cairo_restore(m_cr);
    }
    void operator()(const draw::DrawText& c)
    {
        // The face Latin text is drawn with: bare calls know nothing of the fallbacks.
        cairo_select_font_face(m_cr, "Liberation Sans",
            c.font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
            c.font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(m_cr, c.font.pointSize);
        source(c.color);
        // Cairo places text by its baseline while the rectangle gives the top, so the ascent is
        // added: a top of 10 and an ascent of 12 put the baseline at 22.
        double ascender = kit::media::FontMap::shared().metrics(c.font).ascent;
        if (c.singleLine) {
            auto line = kit::ui::TextMeasurer::truncatedText(c.text, c.font, c.rect.width(), c.mode);
            cairo_move_to(m_cr, c.rect.minX(), c.rect.minY() + ascender);
            cairo_show_text(m_cr, line.c_str());
            return;
        }
        auto lineHeight = kit::ui::TextMeasurer::lineHeight(c.font);
        auto lines = kit::ui::TextMeasurer::linesOfText(c.text, c.font, c.rect.size, c.mode);
        // Lines step down by the line height: with a top of 10, an ascent of 12 and a height of
        // 15, the third baseline is 10 + 30 + 12 = 52. A 60-wide line in a 100-wide rectangle
        // shifts by 20 when centred and by 40 when right-aligned.
        for (size_t i = 0; i < lines.size(); ++i) {
            double x = c.rect.minX();
            if (c.alignment == kit::ui::TextAlignment::Center)
                x += (c.rect.width() - lines[i].width) / 2;
            else if (c.alignment == kit::ui::TextAlignment::Right)
                x += c.rect.width() - lines[i].width;
            cairo_move_to(m_cr, x, c.rect.minY() + static_cast<double>(i) * lineHeight + ascender);
            cairo_show_text(m_cr, lines[i].text.c_str());
        }
    }
    void operator()(const draw::DrawLinearGradient& c)
    {
        auto* pattern = cairo_pattern_create_linear(c.start.x, c.start.y, c.end.x, c.end.y);
        for (const auto& stop : c.gradient.stops) {
            cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.red, stop.color.green, stop.color.blue,
                stop.color.alpha * m_state.alpha);
        }
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_source(m_cr, pattern);
        // Paints all of the current clip, so the gradient's extent comes from an earlier clip
        // command and not from its start and end points.
        cairo_paint(m_cr);
        // The context holds its own reference to the pattern, so ours is released here.
        cairo_pattern_destroy(pattern);
    }

private:
    // Cairo has no overall alpha in its state, so it is kept here and multiplied into colours and
    // pictures as they are drawn.
    struct State {
        kit::ui::Color fill = kit::ui::Color::black();
        kit::ui::Color stroke = kit::ui::Color::black();
        double lineWidth = 1;
        double alpha = 1;
    };

    static cairo_fill_rule_t rule(kit::ui::FillRule rule)
    {
        return rule == kit::ui::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
    }
    // A pattern colour repeats its image from the drawing's origin, as a Cairo program tiles one.
    void source(const kit::ui::Color& color)
    {
        if (!color.pattern) {
            cairo_set_source_rgba(m_cr, color.red, color.green, color.blue, color.alpha * m_state.alpha);
            return;
        }
        const auto& image = *color.pattern;
        cairo_set_source_surface(m_cr, image.bitmap()->surface(), 0, 0);
        auto* pattern = cairo_get_source(m_cr);
        cairo_matrix_t toPicture;
        // A pattern matrix maps user space to picture pixels, the reverse of a drawing transform.
        // At an image scale of 2, point 10 reads pixel 20, so a 40-pixel tile repeats every 20
        // points.
        cairo_matrix_init_scale(&toPicture, image.scale(), image.scale());
        cairo_pattern_set_matrix(pattern, &toPicture);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    }
    void path(const kit::ui::Path& path)
    {
        // Drops anything left of an earlier path, such as the current point after text, which a
        // path starting with a line would otherwise join on to.
        cairo_new_path(m_cr);
        for (const auto& element : path.elements()) {
            const auto& p = element.points;
            if (element.kind == kit::ui::PathElement::Kind::Move)
                cairo_move_to(m_cr, p[0].x, p[0].y);
            else if (element.kind == kit::ui::PathElement::Kind::Line)
                cairo_line_to(m_cr, p[0].x, p[0].y);
            else if (element.kind == kit::ui::PathElement::Kind::Curve)
                cairo_curve_to(m_cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            else
                cairo_close_path(m_cr);
        }
    }

    cairo_t* m_cr;
    // Owned here and freed in the destructor; the context keeps a copy of its own.
    cairo_font_options_t* m_options;
    State m_state;
    std::vector<State> m_saved;
};

// ---- The two sides --------------------------------------------------------------------------

void ourContext(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& screen : recorded().screens) {
            // A new context for each screen keeps one screen's transform and clip from reaching
            // the next. The bare side creates its cairo_t in the same place, so both pay for
            // setting up.
            kit::ui::ImageContext context(target());
            screen.replay(context);
        }
        benchmark::DoNotOptimize(target()->data());
    }
    // Counting screens rather than passes makes the rate screens per second: 50 iterations over 20
    // screens are 1,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(recorded().screens.size()));
}

void bareCairo(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& screen : recorded().screens) {
            cairo_t* cr = cairo_create(target()->surface());
            BareReplay replay(cr);
            // The same replay object visits all the commands in order, so state set by one is seen
            // by those after it.
            for (const auto& command : screen.commands())
                std::visit(replay, command);
            cairo_destroy(cr);
        }
        benchmark::DoNotOptimize(target()->data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(recorded().screens.size()));
}

// Used both to register the rounds and to read them back, so the two agree.
constexpr int kRounds = 8;

} // namespace

int main(int argc, char** argv)
{
    bench::RateReporter reporter(argc, argv);
    // Removes the options it recognises from argv, so what remains is unknown and ends the program
    // before the slow walk begins.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    walkTheScreens();
    if (recorded().screens.empty()) {
        std::fprintf(stderr, "no screen was opened\n");
        return 1;
    }
    bench::registerPairedRounds({ "ourContext", ourContext }, { "bareCairo", bareCairo }, kRounds,
        [](benchmark::internal::Benchmark* run) {
            run->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1)->MinTime(0.5);
        });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names have to be those registered above, and the rates exist only once the benchmarks
    // have run.
    auto drawing = bench::pairedRates(reporter, "ourContext", "bareCairo", kRounds);
    std::printf("a picture of a screen: %.2f ms; a shot (the picture as PNG): %.2f ms; medians over the screens\n",
        recorded().pictureMilliseconds, recorded().shotMilliseconds);
    bench::printPairedComparison("screens drawn: our context vs bare Cairo", drawing, "screens/s", "ratio >= 0.9");
    bench::printFigure("picture of one screen", recorded().pictureMilliseconds, "ms", "10x faster than before");
    bench::printFigure("shot of one screen", recorded().shotMilliseconds, "ms", "below 180-260 ms before");
    benchmark::Shutdown();
    std::fflush(stdout);
    // Leaves without running static destructors, since the released service's threads may still be
    // using those objects. Nothing flushes the output after this point, hence the flush just
    // before.
    std::quick_exit(0);
}
