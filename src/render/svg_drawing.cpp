// SVG elements: lengths with one decimal, each role's line, the numbers, badges, rings and the
// legend's rows.
#include "render/svg_drawing.h"

#include "render/markup_escape.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace koravel {
namespace {

// Builds SVG markup by appending text to a string the caller owns, which must outlive the writer.
// Element methods open a tag through start, add attributes and style to it, and close it
// themselves, so the order of calls within a method is the order of the markup. The styled_ flag
// decides whether colours, widths and dashes go into the elements or are left to a style sheet.
// drawScene runs a styled writer over a whole scene, from back to front, since SVG paints later
// elements over earlier ones.
constexpr const char* FontFamily = "Liberation Sans, Arial, Helvetica, sans-serif";
constexpr const char* CandidateColour = "#B8B8B8";
constexpr const char* InkColour = "#333333";
constexpr const char* RingColour = "#D55E00";
constexpr double LegendLineStart = 60;
constexpr double LegendLineEnd = 110;
constexpr double LegendTextStart = 130;

// Colour-blind-safe (Okabe and Ito), dark enough to stand out against the thin grey lines.
constexpr std::array<const char*, 6> PassColours = {"#E69F00", "#56B4E9", "#009E73", "#0072B2", "#D55E00", "#CC79A7"};

// Passes count from 1 and the colours repeat after six: pass 6 takes the last colour, and pass 7
// gives index 6 % 6 = 0, the first again.
const char* passColour(int passNo)
{
    // Without this check, pass 0 would turn into a huge unsigned index and pick an arbitrary
    // colour.
    if (passNo < 1)
        return InkColour;
    return PassColours[static_cast<std::size_t>(passNo - 1) % PassColours.size()];
}

const char* stroke(Role role, int passNo)
{
    // Thin roles are settled first, so their pass number has no effect on the colour.
    if (isThin(role))
        return CandidateColour;
    return role == Role::Answer ? InkColour : passColour(passNo);
}

const char* strokeWidth(Role role)
{
    switch (role) {
    case Role::Candidate: return "1.2";
    case Role::Dropped: return "2.5";
    case Role::Answer: return "9.0";
    // Paired, Forced, Tried and RuledOut share this width, and differ in dashes and pass colour.
    default: return "5.0";
    }
}

// Besides colour, the line's pattern tells the roles apart.
const char* dashes(Role role)
{
    // The round line caps lengthen a dash by half the stroke width at both ends. At width 5, "12
    // 9" shows strokes of 17 with gaps of 4, and "1 10" shows near-round dots 6 long with gaps of
    // 5. A change of width therefore changes the gaps too.
    switch (role) {
    case Role::Forced: return " stroke-dasharray=\"12 9\"";
    case Role::Dropped: return " stroke-dasharray=\"1 6\"";
    case Role::Tried:
    case Role::RuledOut: return " stroke-dasharray=\"1 10\"";
    default: return "";
    }
}

}  // namespace

const char* SvgWriter::roleClass(Role role)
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
    // Reached by a value outside the cases above. With no default in the switch, a compiler can
    // warn when a new role lacks a class.
    return "";
}

// As "%.1f" writes it, without ostream, whose number formatting was most of the cost of a large
// range's page. A length that lies more than a millionth of a tenth from a half tenth rounds the
// same however it is computed, so it is written from its tenths as a whole number, several times
// faster; the rest take exact formatting.
void SvgWriter::length(double value)
{
    std::array<char, 32> digits{};
    const double tenths = value * 10;
    const double rounded = std::round(tenths);
    // For 12.34, tenths is 123.4, which rounds to 123 at a distance of 0.4, so the fast path
    // writes 12.3. For 0.25, tenths is 2.5, exactly on the half, and the stream decides. Negative
    // values, -0.0 included, also go to the stream, as the digit arithmetic below holds for
    // non-negative numbers; NaN and infinity fail the comparison with 1e15.
    if (!std::signbit(value) && tenths < 1e15 && 0.5 - std::abs(tenths - rounded) > 1e-6) {
        const auto whole = static_cast<long long>(rounded);
        // The bound of 1e15 keeps the whole part to 15 digits at most, so the buffer has room for
        // it, the point and the last digit, and to_chars cannot fail.
        char* end = std::to_chars(digits.data(), digits.data() + digits.size(), whole / 10).ptr;
        *end++ = '.';
        *end++ = static_cast<char>('0' + whole % 10);
        out_.append(digits.data(), end);
        return;
    }
    // Emscripten's libc++ has no floating-point to_chars; the stream, in the classic locale,
    // rounds as "%.1f" does.
    std::ostringstream exact;
    // A global locale with a decimal comma or digit grouping would otherwise garble the
    // coordinates.
    exact.imbue(std::locale::classic());
    exact << std::fixed << std::setprecision(1) << value;
    out_ += exact.str();
}

void SvgWriter::roleStyle(Role role, int passNo)
{
    if (!styled_)
        return;
    out_ += " stroke=\"";
    out_ += stroke(role, passNo);
    out_ += "\" stroke-width=\"";
    out_ += strokeWidth(role);
    out_ += "\" stroke-linecap=\"round\"";
    out_ += dashes(role);
}

// Leaves the tag open: the caller adds its attributes and must write the closing bracket. The
// class name goes in unescaped.
void SvgWriter::start(std::string_view element, std::string_view className)
{
    out_ += "  <";
    out_ += element;
    out_ += " class=\"";
    out_ += className;
    out_ += '"';
}

void SvgWriter::attribute(std::string_view name, double value)
{
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    length(value);
    out_ += '"';
}

void SvgWriter::line(Point from, Point to, Role role, int passNo, std::string_view className)
{
    start("line", className);
    attribute("x1", from.x);
    attribute("y1", from.y);
    attribute("x2", to.x);
    attribute("y2", to.y);
    roleStyle(role, passNo);
    out_ += "/>\n";
}

void SvgWriter::point(Point at)
{
    length(at.x);
    out_ += ' ';
    length(at.y);
}

// Writes one of three shapes, from couple.x to couple.y: a straight chord, a circular arc with a
// straight run at either end, or a cubic curve.
void SvgWriter::pathData(const Geometry& geometry, const Couple& couple)
{
    const Point from = geometry.numberAt(couple.x);
    const Point to = geometry.numberAt(couple.y);
    out_ += 'M';
    point(from);
    if (!geometry.drawnAsArc(couple)) {
        out_ += " L";
        point(to);
        return;
    }
    if (geometry.arcBulges(couple)) {
        const auto [fromCorner, toCorner] = geometry.arcCorners(couple);
        out_ += " L";
        point(fromCorner);
        out_ += " A";
        // The arc command takes two radii; equal ones make it part of a circle.
        point({geometry.arcRadius(), geometry.arcRadius()});
        // The flags are no rotation, the smaller arc, and the sweep, where 1 runs clockwise on
        // screen. A wrong sweep would bend the arc to the other side of its corners.
        out_ += geometry.arcClockwise(couple) ? " 0 0 1 " : " 0 0 0 ";
        point(toCorner);
        out_ += " L";
        point(to);
        return;
    }
    const auto [fromControl, toControl] = geometry.arcControls(couple);
    out_ += " C";
    point(fromControl);
    out_ += ' ';
    point(toControl);
    out_ += ' ';
    point(to);
}

void SvgWriter::couple(const Geometry& geometry, const DrawnCouple& drawn, std::string_view className)
{
    if (!geometry.drawnAsArc(drawn.couple)) {
        line(geometry.numberAt(drawn.couple.x), geometry.numberAt(drawn.couple.y), drawn.role, drawn.passNo, className);
        return;
    }
    start("path", className);
    out_ += " d=\"";
    pathData(geometry, drawn.couple);
    out_ += '"';
    // SVG fills a path with black by default, which would cover the area between the arc and its
    // ends.
    if (styled_)
        out_ += " fill=\"none\"";
    roleStyle(drawn.role, drawn.passNo);
    out_ += "/>\n";
}

void SvgWriter::segment(Point from, Point to, std::string_view className)
{
    start("line", className);
    attribute("x1", from.x);
    attribute("y1", from.y);
    attribute("x2", to.x);
    attribute("y2", to.y);
    out_ += "/>\n";
}

void SvgWriter::curve(Point from, Point control, Point to, std::string_view className)
{
    start("path", className);
    out_ += " d=\"M";
    point(from);
    out_ += " Q";
    point(control);
    out_ += ' ';
    point(to);
    out_ += "\"/>\n";
}

// The fill, stroke and stroke width take effect in a styled writer alone; otherwise the class has
// to convey them.
void SvgWriter::circle(
    std::string_view className, Point centre, double radius, const char* fill, const char* stroke, double strokeWidth)
{
    start("circle", className);
    attribute("cx", centre.x);
    attribute("cy", centre.y);
    attribute("r", radius);
    if (styled_) {
        out_ += " fill=\"";
        out_ += fill;
        out_ += "\" stroke=\"";
        out_ += stroke;
        out_ += '"';
        attribute("stroke-width", strokeWidth);
    }
    out_ += "/>\n";
}

void SvgWriter::text(
    Point at, const std::string& content, double size, bool bold, bool anchorStart, const char* className)
{
    out_ += "  <text";
    if (className) {
        out_ += " class=\"";
        out_ += className;
        out_ += '"';
    }
    attribute("x", at.x);
    attribute("y", at.y);
    attribute("font-size", size);
    out_ += bold ? " font-weight=\"bold\"" : "";
    out_ += anchorStart ? " text-anchor=\"start\"" : " text-anchor=\"middle\"";
    // The shift lowers the baseline by about a third of the font size, so that the text is centred
    // on the point's height: 4.2 units at size 12.
    out_ += " dy=\"0.35em\">";
    out_ += markupEscaped(content);
    out_ += "</text>\n";
}

void SvgWriter::badge(Point at, int passNo)
{
    circle("badge", at, BadgeRadius, "#FFFFFF", passColour(passNo), 2.5);
    text(at, std::to_string(passNo), 12, true);
}

void SvgWriter::number(const Geometry& geometry, int number, bool taken)
{
    const bool hostess = number == geometry.first;
    const Point at = geometry.numberAt(number);
    // Being taken outranks being the hostess in the circle's fill, but her class and bold label
    // remain.
    if (taken) {
        circle(hostess ? "number hostess taken" : "number taken", at, NodeRadius, InkColour, InkColour, 3);
        text(at, std::to_string(number), NumberLabelSize, hostess, false, "on-taken");
        return;
    }
    circle(hostess ? "number hostess" : "number", at, NodeRadius, hostess ? "#FFD54A" : "#FFFFFF", InkColour,
        hostess ? 3 : 1.5);
    text(at, std::to_string(number), NumberLabelSize, hostess, false, hostess ? "on-hostess" : nullptr);
}

// Arcs of the hostess's close partners run where her label stands: a halo of the background
// keeps it readable over them.
void SvgWriter::hostessLabel(const Geometry& geometry)
{
    const Point hostess = geometry.numberAt(geometry.first);
    start("text", "hostess-label");
    attribute("x", hostess.x);
    attribute("y", hostess.y - NodeRadius - 14);
    attribute("font-size", 14);
    out_ += " font-weight=\"bold\" text-anchor=\"middle\" dy=\"0.35em\"";
    // With paint-order set to stroke, the white outline lies beneath the letters, so its width of
    // 4 shows as 2 units around them without thinning them.
    if (styled_)
        out_ += " stroke=\"#FFFFFF\" stroke-width=\"4\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
    out_ += ">hostess</text>\n";
}

void SvgWriter::ring(Point centre, double radius, std::string_view className)
{
    circle(className, centre, radius, "none", RingColour, 3);
}

void SvgWriter::outline(Point centre, double radius, std::string_view className)
{
    start("circle", className);
    attribute("cx", centre.x);
    attribute("cy", centre.y);
    attribute("r", radius);
    if (styled_)
        out_
            += std::string(" fill=\"none\" stroke=\"") + InkColour + "\" stroke-width=\"2.5\" stroke-dasharray=\"5 4\"";
    out_ += "/>\n";
}

void SvgWriter::legendRow(const LegendRow& row, double y)
{
    // The middle of the sample line, at x = (60 + 110) / 2 = 85, so rings, circles and badges line
    // up down the legend.
    const Point sample{(LegendLineStart + LegendLineEnd) / 2, y};
    switch (row.sample) {
    case LegendRow::Sample::Ring: ring(sample, 10); break;
    case LegendRow::Sample::Outline: outline(sample, 10); break;
    case LegendRow::Sample::TakenNumber: circle("number taken", sample, 9, InkColour, InkColour, 1.5); break;
    case LegendRow::Sample::Line:
        line({LegendLineStart, y}, {LegendLineEnd, y}, row.role, row.passNo, roleClass(row.role));
        // The same condition as for badges in drawScene, so the legend's samples match the
        // picture.
        if (!isThin(row.role) && row.passNo > 0)
            badge(sample, row.passNo);
        break;
    }
    text({LegendTextStart, y}, row.text, LegendTextSize, false, true);
}

// The attributes and the style go in as they stand. A style must be empty or end with a semicolon,
// because the font family follows it.
void SvgWriter::open(const std::string& attributes, long width, long height, const std::string& style)
{
    // Holds the end of one attribute and the start of the next: 400 by 300 gives 400" height="300,
    // and the caller's text supplies the outer quotes.
    const std::string size = std::to_string(width) + "\" height=\"" + std::to_string(height);
    const std::string viewBox = std::to_string(width) + " " + std::to_string(height);
    raw("<svg " + attributes + " width=\"" + size + "\" viewBox=\"0 0 " + viewBox + "\" style=\"" + style
        + "font-family: " + FontFamily + "\">\n");
}

void SvgWriter::title(const std::string& text)
{
    raw("  <title>" + markupEscaped(text) + "</title>\n");
}

void SvgWriter::background()
{
    raw("  <rect class=\"background\" width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n");
}

void SvgWriter::heading(const Scene& scene)
{
    text({scene.geometry.centreX(), 36}, scene.heading, 22, true);
}

void drawScene(std::string& out, const Scene& scene, const std::string& svgAttributes, const std::string& title)
{
    SvgWriter svg(out, true);
    const Geometry& geometry = scene.geometry;
    // The height depends on the number of legend rows, so the legend must be complete before
    // drawing starts.
    svg.open(svgAttributes, std::lround(geometry.width()), std::lround(geometry.height(scene.legend.size())), "");
    svg.title(title);
    svg.background();
    svg.heading(scene);
    // Two sweeps over the couples, instead of a sort, keep the scene's own order within the thin
    // and the thick lines.
    for (const bool thin : {true, false}) {
        for (const DrawnCouple& drawn : scene.couples) {
            if (isThin(drawn.role) == thin)
                svg.couple(geometry, drawn, SvgWriter::roleClass(drawn.role));
        }
    }
    // A separate loop after the lines, so that no couple drawn later crosses a badge.
    for (const DrawnCouple& drawn : scene.couples) {
        if (!isThin(drawn.role) && drawn.passNo > 0)
            svg.badge(geometry.badgeAt(drawn.couple), drawn.passNo);
    }
    for (int number = geometry.first; number < geometry.first + geometry.count; ++number) {
        const bool taken
            = std::find(scene.takenNumbers.begin(), scene.takenNumbers.end(), number) != scene.takenNumbers.end();
        svg.number(geometry, number, taken);
    }
    // Has to follow the couples, or the label's halo could not cover the arcs behind it.
    svg.hostessLabel(geometry);
    for (const int number : scene.ringedNumbers)
        svg.ring(geometry.numberAt(number), RingRadius);

    double y = geometry.legendTop();
    for (const LegendRow& row : scene.legend) {
        svg.legendRow(row, y);
        y += LegendRowHeight;
    }
    svg.raw("</svg>\n");
}

}  // namespace koravel
