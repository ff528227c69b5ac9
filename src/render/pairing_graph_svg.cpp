// SVG output: geometry of the circle, what a picture shows of the report, and its legend.
#include "render/pairing_graph_svg.h"

#include "render/markup_escape.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <numbers>
#include <string_view>

namespace koravel {
namespace {

// The layout of 1 to 18; a larger range widens the circle so that its numbers keep their size.
constexpr double SmallRadius = 260;
constexpr double Margin = 100;  // from the circle to the picture's sides
constexpr double CircleTop = 120;
constexpr double NodeRadius = 18;
constexpr double BadgeRadius = 10;
// How far outside the circle an arc's peak lies: clear of the numbers' discs and their rings,
// with room for its badge.
constexpr double ArcRise = 2 * NodeRadius + BadgeRadius;
constexpr double LegendGap = 50;  // from the circle to the legend
constexpr double LegendRowHeight = 24;
constexpr const char* FontFamily = "Liberation Sans, Arial, Helvetica, sans-serif";
constexpr const char* CandidateColour = "#B8B8B8";
constexpr const char* InkColour = "#333333";
constexpr const char* RingColour = "#D55E00";
constexpr double RingGap = 6;  // from a number's disc to its ring

// Colour-blind-safe (Okabe and Ito), dark enough to stand out against the thin grey lines.
constexpr std::array<const char*, 6> PassColours = {"#E69F00", "#56B4E9", "#009E73", "#0072B2", "#D55E00", "#CC79A7"};

// Each role has a class of its own, so a page can restyle the picture for its colour scheme:
// a candidate, one dropped since the pass before, a couple paired before the step, one forced
// at it, one tried (chosen where nothing was forced), one ruled out, and the answer.
enum class Role { Candidate, Dropped, Paired, Forced, Tried, RuledOut, Answer };

struct DrawnCouple {
    Couple couple;
    Role role;
    int passNo;  // 0 when the report does not say which pass made the couple
};

struct LegendRow {
    Role role;
    int passNo;
    std::string text;
    bool ring = false;  // a ringed number's sample instead of a line
};

// Where the numbers of the range stand: on a circle, the first at the top, the others clockwise.
struct Geometry {
    int first = 1;
    int count = 18;
    double radius = SmallRadius;
    double width() const { return 2 * (radius + Margin); }
    double centreX() const { return width() / 2; }
    double centreY() const { return CircleTop + radius; }
    double legendTop() const { return centreY() + radius + LegendGap; }
};

Geometry geometryOf(const Report& report)
{
    Geometry geometry;
    geometry.first = report.first;
    geometry.count = report.last - report.first + 1;
    // Room along the circle for each number's disc and some air.
    geometry.radius = std::max(SmallRadius, geometry.count * NodeRadius * 2.6 / (2 * std::numbers::pi));
    return geometry;
}

struct Scene {
    Geometry geometry;
    std::string heading;
    std::vector<DrawnCouple> couples;
    std::vector<int> takenNumbers;  // paired before the step shown, so out of its scan
    std::vector<int> ringedNumbers;  // the numbers the step is about
    std::vector<LegendRow> legend;
};

struct Point {
    double x;
    double y;
};

Point numberPosition(const Geometry& geometry, int number)
{
    const double angle = 2 * std::numbers::pi * (number - geometry.first) / geometry.count - std::numbers::pi / 2;
    return {
        geometry.centreX() + geometry.radius * std::cos(angle), geometry.centreY() + geometry.radius * std::sin(angle)};
}

const char* passColour(int passNo)
{
    if (passNo < 1)
        return InkColour;
    return PassColours[static_cast<std::size_t>(passNo - 1) % PassColours.size()];
}

// Markup with the picture's numbers as it writes them, lengths with one decimal, formatted
// without ostream, whose number formatting was most of the cost of a large range's page.
class Markup {
public:
    explicit Markup(std::string& text) : text_(text) {}

    Markup& operator<<(std::string_view text)
    {
        text_.append(text);
        return *this;
    }
    // As "%.1f" writes it. A length that lies more than a millionth of a tenth from a half tenth
    // rounds the same however it is computed, so it is written from its tenths as a whole
    // number, several times faster; the rest take exact formatting.
    Markup& operator<<(double length)
    {
        std::array<char, 32> digits{};
        const double tenths = length * 10;
        const double rounded = std::round(tenths);
        if (!std::signbit(length) && tenths < 1e15 && 0.5 - std::abs(tenths - rounded) > 1e-6) {
            const auto whole = static_cast<long long>(rounded);
            char* end = std::to_chars(digits.data(), digits.data() + digits.size(), whole / 10).ptr;
            *end++ = '.';
            *end++ = static_cast<char>('0' + whole % 10);
            text_.append(digits.data(), end);
            return *this;
        }
        const auto written
            = std::to_chars(digits.data(), digits.data() + digits.size(), length, std::chars_format::fixed, 1);
        text_.append(digits.data(), written.ptr);
        return *this;
    }
    // A whole number would be written as a length: say which it is.
    template <std::integral Whole>
    Markup& operator<<(Whole) = delete;

private:
    std::string& text_;
};

// Appends to the text it is given: a page's pictures go straight into the page.
class SvgWriter {
public:
    explicit SvgWriter(std::string& out) : out_(out) {}

    void line(Point from, Point to, Role role, int passNo)
    {
        out_ << "  <line class=\"" << roleClass(role) << "\" x1=\"" << from.x << "\" y1=\"" << from.y << "\" x2=\""
             << to.x << "\" y2=\"" << to.y << "\" stroke=\"" << stroke(role, passNo) << "\" stroke-width=\""
             << strokeWidth(role) << "\" stroke-linecap=\"round\"" << dashes(role) << "/>\n";
    }

    void arc(Point from, Point fromControl, Point toControl, Point to, Role role, int passNo)
    {
        out_ << "  <path class=\"" << roleClass(role) << "\" d=\"M" << from.x << " " << from.y << " C" << fromControl.x
             << " " << fromControl.y << " " << toControl.x << " " << toControl.y << " " << to.x << " " << to.y
             << "\" fill=\"none\" stroke=\"" << stroke(role, passNo) << "\" stroke-width=\"" << strokeWidth(role)
             << "\" stroke-linecap=\"round\"" << dashes(role) << "/>\n";
    }

    void circle(
        const char* className, Point centre, double radius, const char* fill, const char* stroke, double strokeWidth)
    {
        out_ << "  <circle class=\"" << className << "\" cx=\"" << centre.x << "\" cy=\"" << centre.y << "\" r=\""
             << radius << "\" fill=\"" << fill << "\" stroke=\"" << stroke << "\" stroke-width=\"" << strokeWidth
             << "\"/>\n";
    }

    // Centred on the point unless anchored at its start.
    void text(Point at, const std::string& content, double size, bool bold = false, bool anchorStart = false,
        const char* className = nullptr)
    {
        out_ << "  <text";
        if (className)
            out_ << " class=\"" << className << "\"";
        out_ << " x=\"" << at.x << "\" y=\"" << at.y << "\" font-size=\"" << size << "\""
             << (bold ? " font-weight=\"bold\"" : "") << " text-anchor=\"" << (anchorStart ? "start" : "middle")
             << "\" dy=\"0.35em\">" << markupEscaped(content) << "</text>\n";
    }

    void raw(const std::string& markup) { out_ << markup; }

private:
    static const char* roleClass(Role role)
    {
        switch (role) {
        case Role::Candidate: return "candidate";
        case Role::Dropped: return "dropped";
        case Role::Paired: return "paired";
        case Role::Forced: return "forced";
        case Role::Tried: return "tried";
        case Role::RuledOut: return "ruled-out";
        case Role::Answer: return "answer";
        }
        return "";
    }

    static const char* stroke(Role role, int passNo)
    {
        if (role == Role::Candidate || role == Role::Dropped || role == Role::RuledOut)
            return CandidateColour;
        return role == Role::Answer ? InkColour : passColour(passNo);
    }

    static double strokeWidth(Role role)
    {
        switch (role) {
        case Role::Candidate: return 1.2;
        case Role::Dropped: return 2.5;
        case Role::Answer: return 9.0;
        default: return 5.0;
        }
    }

    // Besides colour, the line's pattern tells the roles apart.
    static const char* dashes(Role role)
    {
        switch (role) {
        case Role::Forced: return " stroke-dasharray=\"12 9\"";
        case Role::Dropped: return " stroke-dasharray=\"1 6\"";
        case Role::Tried:
        case Role::RuledOut: return " stroke-dasharray=\"1 10\"";
        default: return "";
        }
    }

    Markup out_;
};

void drawPassBadge(SvgWriter& svg, Point at, int passNo)
{
    svg.circle("badge", at, BadgeRadius, "#FFFFFF", passColour(passNo), 2.5);
    svg.text(at, std::to_string(passNo), 12, true);
}

// Half the angle at the centre between the two numbers, the short way round.
double halfAngleOf(const Geometry& geometry, const Couple& couple)
{
    const int apart = std::abs(couple.x - couple.y) % geometry.count;
    return std::numbers::pi * std::min(apart, geometry.count - apart) / geometry.count;
}

// A chord between two numbers close together on the circle runs under the numbers next to its
// ends, and its badge under the numbers between them: such a couple is drawn as an arc outside
// the circle instead, its peak, where its badge goes, clear of every number.
bool drawnAsArc(const Geometry& geometry, const Couple& couple)
{
    const double half = halfAngleOf(geometry, couple);
    const double step = 2 * std::numbers::pi / geometry.count;
    const double besideEnd = geometry.radius * (std::cos(half - step) - std::cos(half));
    const double atMiddle = geometry.radius * (1 - std::cos(half));
    return besideEnd < NodeRadius + 3 || atMiddle < NodeRadius + BadgeRadius + 4;
}

// Outside the circle, half way round the short way from one number to the other.
Point arcPeak(const Geometry& geometry, const Couple& couple)
{
    double middle = (couple.x + couple.y) / 2.0 - geometry.first;
    if (std::abs(couple.x - couple.y) * 2 > geometry.count)
        middle += geometry.count / 2.0;
    const double angle = 2 * std::numbers::pi * middle / geometry.count - std::numbers::pi / 2;
    const double rise = geometry.radius + ArcRise;
    return {geometry.centreX() + rise * std::cos(angle), geometry.centreY() + rise * std::sin(angle)};
}

// Where a couple's badge goes: half way along its chord, or at its arc's peak.
Point midpoint(const Geometry& geometry, const Couple& couple)
{
    if (drawnAsArc(geometry, couple))
        return arcPeak(geometry, couple);
    const Point from = numberPosition(geometry, couple.x);
    const Point to = numberPosition(geometry, couple.y);
    return {(from.x + to.x) / 2, (from.y + to.y) / 2};
}

void drawCouple(SvgWriter& svg, const Geometry& geometry, const DrawnCouple& drawn)
{
    const Point from = numberPosition(geometry, drawn.couple.x);
    const Point to = numberPosition(geometry, drawn.couple.y);
    if (!drawnAsArc(geometry, drawn.couple)) {
        svg.line(from, to, drawn.role, drawn.passNo);
        return;
    }
    // A cubic curve that leaves each number straight out from the centre, clear of its
    // neighbours, and whose middle is the peak.
    const double half = halfAngleOf(geometry, drawn.couple);
    const double reach = (geometry.radius + ArcRise - geometry.radius * std::cos(half)) / (0.75 * std::cos(half));
    const auto outward = [&](Point at) {
        const double scale = 1 + reach / geometry.radius;
        return Point{geometry.centreX() + (at.x - geometry.centreX()) * scale,
            geometry.centreY() + (at.y - geometry.centreY()) * scale};
    };
    svg.arc(from, outward(from), outward(to), to, drawn.role, drawn.passNo);
}

bool isThin(Role role)
{
    return role == Role::Candidate || role == Role::Dropped || role == Role::RuledOut;
}

// The thin lines first, so that no candidate crosses over a pairing; the badges last.
void drawCouples(SvgWriter& svg, const Geometry& geometry, const std::vector<DrawnCouple>& couples)
{
    for (const bool thin : {true, false}) {
        for (const DrawnCouple& drawn : couples) {
            if (isThin(drawn.role) == thin)
                drawCouple(svg, geometry, drawn);
        }
    }
    for (const DrawnCouple& drawn : couples) {
        if (!isThin(drawn.role) && drawn.passNo > 0)
            drawPassBadge(svg, midpoint(geometry, drawn.couple), drawn.passNo);
    }
}

void drawRing(SvgWriter& svg, Point centre, double radius)
{
    svg.circle("ring", centre, radius, "none", RingColour, 3);
}

void drawNumbers(SvgWriter& svg, const Geometry& geometry, const std::vector<int>& takenNumbers)
{
    for (int number = geometry.first; number < geometry.first + geometry.count; ++number) {
        const bool hostess = number == geometry.first;
        const bool taken = std::find(takenNumbers.begin(), takenNumbers.end(), number) != takenNumbers.end();
        const Point at = numberPosition(geometry, number);
        if (taken) {
            svg.circle(hostess ? "number hostess taken" : "number taken", at, NodeRadius, InkColour, InkColour, 3);
            svg.text(at, std::to_string(number), 15, hostess, false, "on-taken");
        } else {
            svg.circle(hostess ? "number hostess" : "number", at, NodeRadius, hostess ? "#FFD54A" : "#FFFFFF",
                InkColour, hostess ? 3 : 1.5);
            svg.text(at, std::to_string(number), 15, hostess, false, hostess ? "on-hostess" : nullptr);
        }
    }
    const Point hostess = numberPosition(geometry, geometry.first);
    svg.text({hostess.x, hostess.y - NodeRadius - 14}, "hostess", 14, true);
}

void drawRings(SvgWriter& svg, const Geometry& geometry, const std::vector<int>& ringedNumbers)
{
    for (const int number : ringedNumbers)
        drawRing(svg, numberPosition(geometry, number), NodeRadius + RingGap);
}

constexpr double LegendLineStart = 60;
constexpr double LegendLineEnd = 110;
constexpr double LegendTextStart = 130;

void drawLegend(SvgWriter& svg, const Scene& scene)
{
    double y = scene.geometry.legendTop();
    const Point sample{(LegendLineStart + LegendLineEnd) / 2, 0};
    for (const LegendRow& row : scene.legend) {
        if (row.ring) {
            drawRing(svg, {sample.x, y}, 10);
        } else {
            svg.line({LegendLineStart, y}, {LegendLineEnd, y}, row.role, row.passNo);
            if (!isThin(row.role) && row.passNo > 0)
                drawPassBadge(svg, {sample.x, y}, row.passNo);
        }
        svg.text({LegendTextStart, y}, row.text, 14, false, true);
        y += LegendRowHeight;
    }
    if (!scene.takenNumbers.empty()) {
        svg.circle("number taken", {sample.x, y}, 9, InkColour, InkColour, 1.5);
        svg.text({LegendTextStart, y}, "a number paired in an earlier pass, no longer scanned", 14, false, true);
    }
}

double pictureHeight(const Scene& scene)
{
    const auto rows = scene.legend.size() + (scene.takenNumbers.empty() ? 0 : 1);
    return scene.geometry.legendTop() + static_cast<double>(rows) * LegendRowHeight + 16;
}

void drawScene(std::string& out, const Scene& scene, const std::string& svgAttributes, const std::string& title,
    const std::string& style = "")
{
    // Whole pixels: HTML takes no fraction in an <svg> element's width and height.
    const auto width = std::lround(scene.geometry.width());
    const auto height = std::lround(pictureHeight(scene));
    const std::string size = std::to_string(width) + "\" height=\"" + std::to_string(height);
    const std::string viewBox = std::to_string(width) + " " + std::to_string(height);
    SvgWriter svg(out);
    svg.raw("<svg " + svgAttributes + " width=\"" + size + "\" viewBox=\"0 0 " + viewBox + "\" style=\"" + style
        + "font-family: " + FontFamily + "\">\n  <title>" + markupEscaped(title) + "</title>\n"
        + "  <rect class=\"background\" width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n");
    svg.text({scene.geometry.centreX(), 36}, scene.heading, 22, true);
    drawCouples(svg, scene.geometry, scene.couples);
    drawNumbers(svg, scene.geometry, scene.takenNumbers);
    drawRings(svg, scene.geometry, scene.ringedNumbers);
    drawLegend(svg, scene);
    svg.raw("</svg>\n");
}

// On a page the picture fills its column but shrinks no further than keeps its numbers at 12
// CSS pixels (they are 15 in the picture): a wider range scrolls instead, and zoom enlarges it.
std::string pageStyle(const Geometry& geometry)
{
    const auto width = std::lround(geometry.width());
    return "width: 100%; max-width: " + std::to_string(width) + "px; min-width: " + std::to_string((width * 4 + 4) / 5)
        + "px; ";
}

std::string rangeName(const Report& report)
{
    return std::to_string(report.first) + " to " + std::to_string(report.last);
}

void addCandidates(Scene& scene, const Pass& pass)
{
    for (const Couple& couple : pass.candidates)
        scene.couples.push_back({couple, Role::Candidate, pass.number});
    if (!pass.candidates.empty())
        scene.legend.push_back(
            {Role::Candidate, pass.number, "candidate couple in pass " + std::to_string(pass.number)});
}

// The couples that hold, thick, their numbers taken when the step scans the rest, and a legend
// row for what each pass forced and each couple tried.
void addHeldCouples(Scene& scene, const std::vector<HeldCouple>& held, bool taken)
{
    for (const HeldCouple& one : held) {
        scene.couples.push_back({one.couple, one.tried ? Role::Tried : Role::Paired, one.passNo});
        if (taken)
            scene.takenNumbers.insert(scene.takenNumbers.end(), {one.couple.x, one.couple.y});
    }
    for (auto group = held.begin(); group != held.end();) {
        const auto end = std::find_if(group, held.end(),
            [&](const HeldCouple& one) { return one.passNo != group->passNo || one.tried != group->tried; });
        if (group->passNo > 0) {
            const std::string what = group->tried ? "tried in pass " : "forced in pass ";
            scene.legend.push_back({group->tried ? Role::Tried : Role::Paired, group->passNo,
                what + std::to_string(group->passNo) + ": " + coupleList(couplesOf({group, end}))});
        }
        group = end;
    }
}

void addRing(Scene& scene, int number, const std::string& text)
{
    scene.ringedNumbers.push_back(number);
    scene.legend.push_back({Role::Candidate, 0, text, true});
}

// The same couple, whichever of its numbers is written first.
bool contains(const std::vector<Couple>& couples, const Couple& couple)
{
    return std::any_of(couples.begin(), couples.end(),
        [&](const Couple& other) { return other == couple || (other.x == couple.y && other.y == couple.x); });
}

// The candidates of the pass before that this one no longer has, but for the couples paired
// since, which are drawn as paired.
void addDropped(Scene& scene, const Pass& before, const Pass& pass, const std::vector<HeldCouple>& held)
{
    const std::vector<Couple> paired = couplesOf(held);
    std::vector<Couple> dropped;
    for (const Couple& couple : before.candidates) {
        if (!contains(paired, couple) && !contains(pass.candidates, couple))
            dropped.push_back(couple);
    }
    for (const Couple& couple : dropped)
        scene.couples.push_back({couple, Role::Dropped, pass.number});
    if (dropped.empty())
        return;
    const std::string since = "dropped since pass " + std::to_string(before.number) + ": ";
    scene.legend.push_back({Role::Dropped, 0,
        since + (dropped.size() <= 6 ? coupleList(dropped) : std::to_string(dropped.size()) + " couples")
            + " (dotted)"});
}

void addPassStep(Scene& scene, const Report& report, const SearchStep& step)
{
    const Pass& pass = report.passes[step.passIndex];
    addCandidates(scene, pass);
    if (step.passIndex > 0)
        addDropped(scene, report.passes[step.passIndex - 1], pass, step.held);
    for (const Couple& couple : pass.forcedPairings)
        scene.couples.push_back({couple, Role::Forced, pass.number});
    if (!pass.forcedPairings.empty())
        scene.legend.push_back({Role::Forced, pass.number,
            "forced in pass " + std::to_string(pass.number) + ": " + coupleList(pass.forcedPairings) + " (dashed)"});
    addHeldCouples(scene, step.held, true);
    std::vector<int> lone;
    for (const Couple& couple : pass.forcedPairings) {
        if (const int number = numberWithOneCandidate(pass, couple); number >= 0)
            lone.push_back(number);
    }
    if (!lone.empty()) {
        scene.ringedNumbers = lone;
        scene.legend.push_back({Role::Candidate, 0, "ringed: a number with no other candidate", true});
    }
}

void addRemarkStep(Scene& scene, const Report& report, const SearchStep& step)
{
    const Pass& pass = report.passes[step.passIndex];
    const Remark& remark = step.remark(report);
    const std::string number = std::to_string(remark.couple.x);
    switch (remark.kind) {
    case Remark::Kind::NoCandidateLeft:
        addCandidates(scene, pass);
        addHeldCouples(scene, step.held, true);
        addRing(scene, remark.couple.x, "ringed: " + number + ", left without a candidate");
        break;
    case Remark::Kind::Choice:
        addCandidates(scene, pass);
        addHeldCouples(scene, step.held, true);
        scene.couples.push_back({remark.couple, Role::Tried, pass.number});
        scene.legend.push_back({Role::Tried, pass.number, "tried now: " + coupleList({remark.couple}) + " (dotted)"});
        addRing(scene, remark.couple.x, "ringed: " + number + ", the free number with the fewest candidates");
        break;
    case Remark::Kind::RuledOut:
        addCandidates(scene, pass);
        addHeldCouples(scene, step.held, true);
        scene.couples.push_back({remark.couple, Role::RuledOut, pass.number});
        scene.legend.push_back({Role::RuledOut, 0, "ruled out: " + coupleList({remark.couple}) + " (grey dots)"});
        scene.ringedNumbers.insert(scene.ringedNumbers.end(), remark.why.partners.begin(), remark.why.partners.end());
        if (!remark.why.partners.empty())
            scene.legend.push_back({Role::Candidate, 0, "ringed: the only partners the groups left would have", true});
        break;
    }
}

// The hostess's couple is the puzzle's answer: drawn thicker and her partner ringed.
void addFinalStep(Scene& scene, const Report& report, const SearchStep& step)
{
    addHeldCouples(scene, step.held, false);
    for (DrawnCouple& drawn : scene.couples) {
        const Couple& couple = drawn.couple;
        if (couple.x != report.first && couple.y != report.first)
            continue;
        drawn.role = Role::Answer;
        const int partner = couple.x == report.first ? couple.y : couple.x;
        scene.legend.push_back({Role::Answer, 0,
            "the answer: the hostess, " + std::to_string(report.first) + ", dances with " + std::to_string(partner)});
        scene.ringedNumbers.push_back(partner);
    }
}

std::string stepTitle(const Report& report, const SearchStep& step)
{
    switch (step.kind) {
    case SearchStep::Kind::Pass:
    case SearchStep::Kind::Remark:
        return "Square-sum couples at pass " + std::to_string(report.passes[step.passIndex].number);
    case SearchStep::Kind::Final: break;
    }
    return "The final assignment";
}

}  // namespace

std::string renderPairingGraph(const Report& report)
{
    Scene scene{geometryOf(report), "Square-sum couples of " + rangeName(report), {}, {}, {}, {}};
    if (!report.passes.empty())
        addCandidates(scene, report.passes.front());
    addHeldCouples(scene, searchSteps(report).back().held, false);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    drawScene(svg, scene, "xmlns=\"http://www.w3.org/2000/svg\"",
        "Square-sum couples of " + rangeName(report) + ", found by passes of forced pairing");
    return svg;
}

void appendStepGraph(std::string& page, const Report& report, const SearchStep& step)
{
    const std::string title = stepTitle(report, step);
    Scene scene{geometryOf(report), title, {}, {}, {}, {}};
    switch (step.kind) {
    case SearchStep::Kind::Pass: addPassStep(scene, report, step); break;
    case SearchStep::Kind::Remark: addRemarkStep(scene, report, step); break;
    case SearchStep::Kind::Final: addFinalStep(scene, report, step); break;
    }
    const std::string described
        = step.kind == SearchStep::Kind::Final ? "The final assignment of " + rangeName(report) : title;
    drawScene(page, scene, "role=\"img\"", described, pageStyle(scene.geometry));
}

}  // namespace koravel
