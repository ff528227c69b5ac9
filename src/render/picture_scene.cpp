// The scenes of the pictures: the circle's geometry, and what each step of the report shows.
#include "render/picture_scene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace koravel {
namespace {

constexpr double SmallRadius = 260;
constexpr double Margin = 100;  // from the circle to the picture's sides
constexpr double CircleTop = 120;
// How far outside the circle an arc's peak lies: clear of the numbers' discs and their rings,
// with room for its badge.
constexpr double ArcRise = 2 * NodeRadius + BadgeRadius;
// The widest span of numbers arced outside; past it, how much deeper inside each span arcs,
// so that the badges of two couples of one sum, two spans apart, stay apart.
constexpr int OutsideSpanAtMost = 2;
constexpr double InsideDepthStep = BadgeRadius + 1;
// How far past the circle anything is drawn: an arc's badge at its peak, with its outline.
constexpr double DrawnPastCircle = ArcRise + BadgeRadius + 4;
// From the circle to the legend's first row, whose text is centred on its line.
constexpr double LegendGap = DrawnPastCircle + LegendRowHeight / 2;

void addCandidates(Scene& scene, const Pass& pass)
{
    for (const Couple& couple : pass.candidates)
        scene.couples.push_back({couple, Role::Candidate, pass.number});
    if (!pass.candidates.empty())
        scene.legend.push_back(
            {Role::Candidate, pass.number, "candidate couple in pass " + std::to_string(pass.number)});
}

// "forced in passes 1 to 17: 30 couples, each badged with its pass": the couples of many passes,
// where a row for each pass would make the legend longer than the picture can use.
void addHeldSummary(Scene& scene, const std::vector<HeldCouple>& held, bool tried)
{
    std::vector<int> passes;
    for (const HeldCouple& one : held) {
        if (one.tried == tried && one.passNo > 0)
            passes.push_back(one.passNo);
    }
    if (passes.empty())
        return;
    const auto [firstPass, lastPass] = std::minmax_element(passes.begin(), passes.end());
    const std::string couples = passes.size() == 1 ? "1 couple" : std::to_string(passes.size()) + " couples";
    scene.legend.push_back({tried ? Role::Tried : Role::Paired, 0,
        std::string(tried ? "tried in passes " : "forced in passes ") + std::to_string(*firstPass) + " to "
            + std::to_string(*lastPass) + ": " + couples + ", each badged with its pass" + (tried ? " (dotted)" : "")});
}

// The couples that hold, thick, their numbers taken when the step scans the rest, and a legend
// row for what each pass forced and each couple tried, or for all of them where they are many.
void addHeldCouples(Scene& scene, const std::vector<HeldCouple>& held, bool taken)
{
    constexpr std::size_t GroupRowsAtMost = 6;
    for (const HeldCouple& one : held) {
        scene.couples.push_back({one.couple, one.tried ? Role::Tried : Role::Paired, one.passNo});
        if (taken)
            scene.takenNumbers.insert(scene.takenNumbers.end(), {one.couple.x, one.couple.y});
    }
    std::vector<LegendRow> groups;
    for (auto group = held.begin(); group != held.end();) {
        const auto end = std::find_if(group, held.end(),
            [&](const HeldCouple& one) { return one.passNo != group->passNo || one.tried != group->tried; });
        if (group->passNo > 0) {
            const std::string what = group->tried ? "tried in pass " : "forced in pass ";
            groups.push_back({group->tried ? Role::Tried : Role::Paired, group->passNo,
                what + std::to_string(group->passNo) + ": " + coupleList(couplesOf({group, end}))});
        }
        group = end;
    }
    if (groups.size() <= GroupRowsAtMost) {
        scene.legend.insert(scene.legend.end(), groups.begin(), groups.end());
        return;
    }
    addHeldSummary(scene, held, false);
    addHeldSummary(scene, held, true);
}

void addRing(Scene& scene, int number, const std::string& text)
{
    scene.ringedNumbers.push_back(number);
    scene.legend.push_back({Role::Candidate, 0, text, LegendRow::Sample::Ring});
}

// The same whichever of a couple's numbers is written first.
std::pair<int, int> keyOf(const Couple& couple)
{
    return {std::min(couple.x, couple.y), std::max(couple.x, couple.y)};
}

// Couples looked up whichever of their numbers is written first. Asked in ascending order, as
// the searches write their candidates, it walks its sorted keys once; asked out of order, it
// searches them.
class CoupleSet {
public:
    explicit CoupleSet(const std::vector<Couple>& couples)
    {
        keys_.reserve(couples.size());
        for (const Couple& couple : couples)
            keys_.push_back(keyOf(couple));
        if (!std::is_sorted(keys_.begin(), keys_.end()))
            std::sort(keys_.begin(), keys_.end());
    }

    bool contains(const Couple& couple)
    {
        const std::pair<int, int> key = keyOf(couple);
        if (key < asked_)
            return std::binary_search(keys_.begin(), keys_.end(), key);
        asked_ = key;
        while (next_ < keys_.size() && keys_[next_] < key)
            ++next_;
        return next_ < keys_.size() && keys_[next_] == key;
    }

private:
    std::vector<std::pair<int, int>> keys_;
    std::size_t next_ = 0;  // the first key not below the last one asked
    std::pair<int, int> asked_{INT_MIN, INT_MIN};
};

// The candidates of the pass before that this one no longer has, but for the couples paired
// since, which are drawn as paired.
void addDropped(Scene& scene, const Pass& before, const Pass& pass, const std::vector<HeldCouple>& held)
{
    CoupleSet paired(couplesOf(held));
    CoupleSet candidates(pass.candidates);
    std::vector<Couple> dropped;
    for (const Couple& couple : before.candidates) {
        if (!paired.contains(couple) && !candidates.contains(couple))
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
        if (const int number = numberWithOneCandidate(pass.candidates, couple); number >= 0)
            lone.push_back(number);
    }
    if (!pass.forcedPairings.empty())
        scene.focusNumber = pass.forcedPairings.front().x;
    if (!lone.empty()) {
        scene.focusNumber = lone.front();
        scene.ringedNumbers = lone;
        scene.legend.push_back(
            {Role::Candidate, 0, "ringed: a number with no other candidate", LegendRow::Sample::Ring});
    }
}

// Each number of the odd groups outlined, and the partners they would share ringed.
void addProof(Scene& scene, const Obstruction& why)
{
    for (const std::vector<int>& group : why.groups)
        scene.outlinedNumbers.insert(scene.outlinedNumbers.end(), group.begin(), group.end());
    const std::string groups
        = why.groups.size() == 1 ? "the odd group" : "the " + std::to_string(why.groups.size()) + " odd groups";
    scene.legend.push_back(
        {Role::Candidate, 0, "outlined: the numbers of " + groups + " left with it", LegendRow::Sample::Outline});
    scene.ringedNumbers.insert(scene.ringedNumbers.end(), why.partners.begin(), why.partners.end());
    if (!why.partners.empty())
        scene.legend.push_back({Role::Candidate, 0,
            "ringed: the only partners " + groups.substr(4) + " could have outside", LegendRow::Sample::Ring});
}

void addRemarkStep(Scene& scene, const Report& report, const SearchStep& step)
{
    const Pass& pass = report.passes[step.passIndex];
    const Remark& remark = step.remark(report);
    const std::string number = std::to_string(remark.couple.x);
    addCandidates(scene, pass);
    addHeldCouples(scene, step.held, true);
    scene.focusNumber = remark.couple.x;
    switch (remark.kind) {
    case Remark::Kind::NoCandidateLeft:
        addRing(scene, remark.couple.x, "ringed: " + number + ", left without a candidate");
        break;
    case Remark::Kind::Choice:
        if (remark.forced) {
            scene.couples.push_back({remark.couple, Role::Forced, pass.number});
            scene.legend.push_back({Role::Forced, pass.number,
                "forced now, the rest ruled out: " + coupleList({remark.couple}) + " (dashed)"});
            addRing(scene, remark.couple.x, "ringed: " + number + ", whose other candidates are ruled out");
            break;
        }
        scene.couples.push_back({remark.couple, Role::Tried, pass.number});
        scene.legend.push_back({Role::Tried, pass.number, "tried now: " + coupleList({remark.couple}) + " (dotted)"});
        addRing(scene, remark.couple.x, "ringed: " + number + ", the free number with the fewest candidates");
        break;
    case Remark::Kind::RuledOut:
        scene.couples.push_back({remark.couple, Role::RuledOut, pass.number});
        scene.legend.push_back({Role::RuledOut, 0, "ruled out: " + coupleList({remark.couple}) + " (grey dots)"});
        addProof(scene, remark.why);
        break;
    }
}

// "the answer: the hostess, 1, dances with 15" where she does in every pairing; otherwise whom she
// dances with in this one (the step's summary tells in how many of them with each partner).
std::string hostessRow(const Report& report, int partner)
{
    const std::string dances
        = "the hostess, " + std::to_string(report.first) + ", dances with " + std::to_string(partner);
    if (hostessPartnerIsCertain(report))
        return "the answer: " + dances;
    return "in this pairing, " + (report.tally ? "one of " + toDecimal(report.tally->pairings) : "not the only one")
        + ", " + dances;
}

// The hostess's couple is drawn thicker and her partner ringed: the puzzle's answer, where it is
// the same in every pairing.
void addFinalStep(Scene& scene, const Report& report, const SearchStep& step)
{
    addHeldCouples(scene, step.held, false);
    for (DrawnCouple& drawn : scene.couples) {
        const Couple& couple = drawn.couple;
        if (couple.x != report.first && couple.y != report.first)
            continue;
        drawn.role = Role::Answer;
        const int partner = couple.x == report.first ? couple.y : couple.x;
        scene.legend.push_back({Role::Answer, 0, hostessRow(report, partner)});
        scene.ringedNumbers.push_back(partner);
    }
}

void addTakenSample(Scene& scene)
{
    if (!scene.takenNumbers.empty())
        scene.legend.push_back({Role::Candidate, 0, "a number paired in an earlier pass, no longer scanned",
            LegendRow::Sample::TakenNumber});
}

std::string stepHeading(const Report& report, const SearchStep& step)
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

Layer layerOf(Role role)
{
    switch (role) {
    case Role::Candidate:
    case Role::Dropped: return Layer::Candidates;
    case Role::RuledOut: return Layer::RuledOut;
    default: return Layer::Pairings;
    }
}

bool isThin(Role role)
{
    return layerOf(role) != Layer::Pairings;
}

double Geometry::width() const
{
    return 2 * (radius + Margin);
}

double Geometry::centreY() const
{
    return CircleTop + radius;
}

double Geometry::legendTop() const
{
    return centreY() + radius + LegendGap;
}

double Geometry::height(std::size_t legendRows) const
{
    return legendTop() + static_cast<double>(legendRows) * LegendRowHeight + 16;
}

Point Geometry::numberAt(int number) const
{
    const double angle = 2 * std::numbers::pi * (number - first) / count - std::numbers::pi / 2;
    return {centreX() + radius * std::cos(angle), centreY() + radius * std::sin(angle)};
}

// A point moved straight out from the centre (or in), to scale times its distance.
Point Geometry::scaledFromCentre(Point at, double scale) const
{
    return {centreX() + (at.x - centreX()) * scale, centreY() + (at.y - centreY()) * scale};
}

int Geometry::spanOf(const Couple& couple) const
{
    const int apart = std::abs(couple.x - couple.y) % count;
    return std::min(apart, count - apart);
}

// Half the angle at the centre between the two numbers, the short way round.
double Geometry::halfAngleOf(const Couple& couple) const
{
    return std::numbers::pi * spanOf(couple) / count;
}

bool Geometry::arcInside(const Couple& couple) const
{
    return drawnAsArc(couple) && spanOf(couple) > OutsideSpanAtMost;
}

// Outside, clear of the numbers' discs; inside, deeper than the chord's middle by as much, and
// more for each span past the outside ones.
double Geometry::peakDistance(const Couple& couple) const
{
    if (!arcInside(couple))
        return arcRadius();
    const double depth = ArcRise + InsideDepthStep * (spanOf(couple) - OutsideSpanAtMost - 1);
    return radius * std::cos(halfAngleOf(couple)) - depth;
}

bool Geometry::drawnAsArc(const Couple& couple) const
{
    const double half = halfAngleOf(couple);
    const double step = 2 * std::numbers::pi / count;
    const double besideEnd = radius * (std::cos(half - step) - std::cos(half));
    const double atMiddle = radius * (1 - std::cos(half));
    return besideEnd < NodeRadius + 3 || atMiddle < NodeRadius + BadgeRadius + 4;
}

std::pair<Point, Point> Geometry::arcControls(const Couple& couple) const
{
    const double half = halfAngleOf(couple);
    const double reach = (peakDistance(couple) - radius * std::cos(half)) / (0.75 * std::cos(half));
    const double scale = 1 + reach / radius;
    return {scaledFromCentre(numberAt(couple.x), scale), scaledFromCentre(numberAt(couple.y), scale)};
}

bool Geometry::arcBulges(const Couple& couple) const
{
    constexpr double Slack = 2;
    if (arcInside(couple))
        return false;
    const Point from = numberAt(couple.x);
    const Point to = numberAt(couple.y);
    const auto [fromControl, toControl] = arcControls(couple);
    for (int step = 1; step < 20; ++step) {
        const double t = step / 20.0;
        const double u = 1 - t;
        const double x
            = u * u * u * from.x + 3 * u * u * t * fromControl.x + 3 * u * t * t * toControl.x + t * t * t * to.x;
        const double y
            = u * u * u * from.y + 3 * u * u * t * fromControl.y + 3 * u * t * t * toControl.y + t * t * t * to.y;
        if (std::hypot(x - centreX(), y - centreY()) > arcRadius() + Slack)
            return true;
    }
    return false;
}

double Geometry::arcRadius() const
{
    return radius + ArcRise;
}

std::pair<Point, Point> Geometry::arcCorners(const Couple& couple) const
{
    const double scale = arcRadius() / radius;
    return {scaledFromCentre(numberAt(couple.x), scale), scaledFromCentre(numberAt(couple.y), scale)};
}

// Clockwise on the screen is the way the numbers count up.
bool Geometry::arcClockwise(const Couple& couple) const
{
    const int ahead = ((couple.y - couple.x) % count + count) % count;
    return ahead * 2 < count;
}

Point Geometry::badgeAt(const Couple& couple) const
{
    if (drawnAsArc(couple)) {
        // At the peak, half way round the short way from one number to the other.
        double middle = (couple.x + couple.y) / 2.0 - first;
        if (std::abs(couple.x - couple.y) * 2 > count)
            middle += count / 2.0;
        const double angle = 2 * std::numbers::pi * middle / count - std::numbers::pi / 2;
        const double peak = peakDistance(couple);
        return {centreX() + peak * std::cos(angle), centreY() + peak * std::sin(angle)};
    }
    const Point from = numberAt(couple.x);
    const Point to = numberAt(couple.y);
    return {(from.x + to.x) / 2, (from.y + to.y) / 2};
}

Geometry geometryOf(const Report& report)
{
    Geometry geometry;
    geometry.first = report.first;
    geometry.count = report.last - report.first + 1;
    // Room along the circle for each number's disc and some air.
    geometry.radius = std::max(SmallRadius, geometry.count * NodeRadius * 2.6 / (2 * std::numbers::pi));
    return geometry;
}

Scene wholeGraphScene(const Report& report)
{
    Scene scene{geometryOf(report), "Square-sum couples of " + rangeName(report), {}, {}, {}, {}, report.first, {}};
    if (!report.passes.empty())
        addCandidates(scene, report.passes.front());
    addHeldCouples(scene, searchSteps(report).back().held, false);
    return scene;
}

Scene stepScene(const Report& report, const SearchStep& step)
{
    Scene scene{geometryOf(report), stepHeading(report, step), {}, {}, {}, {}, report.first, {}};
    switch (step.kind) {
    case SearchStep::Kind::Pass: addPassStep(scene, report, step); break;
    case SearchStep::Kind::Remark: addRemarkStep(scene, report, step); break;
    case SearchStep::Kind::Final: addFinalStep(scene, report, step); break;
    }
    addTakenSample(scene);
    return scene;
}

std::string stepDescription(const Report& report, const SearchStep& step)
{
    return step.kind == SearchStep::Kind::Final ? "The final assignment of " + rangeName(report)
                                                : stepHeading(report, step);
}

}  // namespace koravel
