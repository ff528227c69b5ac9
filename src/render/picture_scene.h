// What a picture of the square-sum graph shows, before it is drawn: where the numbers stand on
// the circle, the couples in their roles, the numbers taken and ringed, and the legend's rows.
#pragma once

#include "render/search_steps.h"
#include "report/report.h"

#include <string>
#include <vector>

namespace koravel {

// The layout of 1 to 18; a larger range widens the circle so that its numbers keep their size.
inline constexpr double NodeRadius = 18;
inline constexpr double BadgeRadius = 10;
inline constexpr double RingRadius = NodeRadius + 6;  // around a number's disc
inline constexpr double LegendRowHeight = 24;
inline constexpr double NumberLabelSize = 15;
inline constexpr double LegendTextSize = 14;

// Each role has a class of its own, so a page can restyle the picture for its colour scheme:
// a candidate, one dropped since the pass before, a couple paired before the step, one forced
// at it, one tried (chosen where nothing was forced), one ruled out, and the answer.
enum class Role { Candidate, Dropped, Paired, Forced, Tried, RuledOut, Answer };

// Thin lines lie under thick ones; a couple ruled out lies over the candidates it is one of.
enum class Layer { Candidates, RuledOut, Pairings };

Layer layerOf(Role role);

struct DrawnCouple {
    Couple couple;
    Role role;
    int passNo;  // 0 when the report does not say which pass made the couple
};

// A legend's row: a sample of a role's line (with its pass's badge), a ringed number, an
// outlined one or a taken one, and what it means.
struct LegendRow {
    enum class Sample { Line, Ring, Outline, TakenNumber };
    Role role = Role::Candidate;
    int passNo = 0;
    std::string text;
    Sample sample = Sample::Line;
    bool operator==(const LegendRow&) const = default;
};

struct Point {
    double x;
    double y;
};

// Where the numbers of the range stand: on a circle, the first at the top, the others clockwise.
struct Geometry {
    int first = 1;
    int count = 18;
    double radius = 260;
    double width() const;
    double centreX() const { return width() / 2; }
    double centreY() const;
    double legendTop() const;
    // The picture's height with that many legend rows.
    double height(std::size_t legendRows) const;

    Point numberAt(int number) const;
    // A chord between two numbers close together on the circle runs under the numbers next to
    // its ends, and its badge under the numbers between them: such a couple is drawn as an arc
    // instead, its peak, where its badge goes, clear of every number. A couple a few numbers
    // apart arcs outside the circle; one farther apart (on a large circle) inside it, each
    // further apart deeper, so that the arcs nest like a rainbow's bands instead of running
    // together along one band.
    bool drawnAsArc(const Couple& couple) const;
    bool arcInside(const Couple& couple) const;
    // For an arc, the control points of a cubic curve that leaves each number straight out
    // from the centre (or in, inside) and whose middle is the peak.
    std::pair<Point, Point> arcControls(const Couple& couple) const;
    // Where that curve would bulge out past its peak (the wide arcs of a large circle, over the
    // heading and out of the picture), the arc runs straight out from each number to the peak's
    // distance, and round the circle there: through these corners, clockwise or not.
    bool arcBulges(const Couple& couple) const;
    std::pair<Point, Point> arcCorners(const Couple& couple) const;
    double arcRadius() const;
    bool arcClockwise(const Couple& couple) const;
    // Where a couple's badge goes: half way along its chord, or at its arc's peak.
    Point badgeAt(const Couple& couple) const;

private:
    int spanOf(const Couple& couple) const;  // how many steps apart, the short way round
    double halfAngleOf(const Couple& couple) const;
    double peakDistance(const Couple& couple) const;  // an arc's peak from the centre
    Point scaledFromCentre(Point at, double scale) const;
};

Geometry geometryOf(const Report& report);

struct Scene {
    Geometry geometry;
    std::string heading;
    std::vector<DrawnCouple> couples;
    std::vector<int> takenNumbers;  // paired before the step shown, so out of its scan
    std::vector<int> ringedNumbers;  // the numbers the step is about
    std::vector<int> outlinedNumbers;  // those of a proof's odd groups
    // Where a view of part of the picture goes for the step: the number that forced its first
    // pairing, or that it tries, rules out or finds stuck; else the hostess.
    int focusNumber = 0;
    std::vector<LegendRow> legend;
};

// The whole graph: the first pass's candidates and the final couples.
Scene wholeGraphScene(const Report& report);

// At one step (search_steps.h): at a pass, its candidate couples, those dropped since the pass
// before, its forced pairings, the couples paired before it and their numbers taken, and the
// number that forced each pairing ringed; at a number left without a candidate, a couple tried
// or one ruled out, that number or couple, and for one ruled out its proof, the odd groups
// outlined and their only partners ringed; at the end, the final assignment with the hostess's
// couple singled out.
Scene stepScene(const Report& report, const SearchStep& step);

// What the picture at a step is named, for a reader who cannot see it.
std::string stepDescription(const Report& report, const SearchStep& step);

bool isThin(Role role);

}  // namespace koravel
