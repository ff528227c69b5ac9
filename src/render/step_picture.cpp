// The page's picture: each step's scene compared with the one before, element by element.
#include "render/step_picture.h"

#include "render/markup_escape.h"
#include "render/picture_scene.h"
#include "render/svg_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace koravel {
namespace {

constexpr std::size_t LayerCount = 3;
constexpr std::array<Role, 3> ThinRoles = {Role::Candidate, Role::Dropped, Role::RuledOut};

std::size_t layerIndex(Layer layer)
{
    return static_cast<std::size_t>(layer);
}

// The couples of one layer, each drawn once, numbered as they first appear, with the role and
// badge each shows at the step last compared.
class LayerElements {
public:
    explicit LayerElements(const Geometry& geometry)
        : geometry_(geometry), indexOf_(static_cast<std::size_t>(geometry.count * geometry.count), -1)
    {
    }

    int add(const DrawnCouple& drawn)
    {
        const auto [low, high] = std::minmax(drawn.couple.x, drawn.couple.y);
        int& index
            = indexOf_[static_cast<std::size_t>((low - geometry_.first) * geometry_.count + high - geometry_.first)];
        if (index < 0) {
            index = static_cast<int>(drawn_.size());
            drawn_.push_back(drawn);
            roles.push_back(0);
            badges.push_back(0);
        }
        return index;
    }

    const std::vector<DrawnCouple>& drawn() const { return drawn_; }

    std::vector<int> roles;  // the role + 1, or 0 where the couple is not drawn
    std::vector<int> badges;  // the pass on its badge, or 0 where it has none

private:
    const Geometry& geometry_;
    std::vector<int> indexOf_;  // by the couple's lower and higher number
    std::vector<DrawnCouple> drawn_;
};

// The numbers marked at some step (ringed, or outlined), each drawn once, numbered as they are
// first marked.
class NumberMarks {
public:
    explicit NumberMarks(const Geometry& geometry)
        : first_(geometry.first), indexOf_(static_cast<std::size_t>(geometry.count), -1)
    {
    }

    int indexOf(int number)
    {
        int& index = indexOf_[static_cast<std::size_t>(number - first_)];
        if (index < 0) {
            index = static_cast<int>(numbers_.size());
            numbers_.push_back(number);
        }
        return index;
    }

    const std::vector<int>& numbers() const { return numbers_; }

private:
    int first_;
    std::vector<int> indexOf_;  // by the number's offset in the range, -1 if never marked
    std::vector<int> numbers_;
};

struct CoupleChange {
    Layer layer;
    int element;
    int role;  // + 1, or 0 for none
};

struct StepChanges {
    std::string heading;
    std::string description;
    std::vector<CoupleChange> couples;
    std::vector<std::pair<int, int>> badges;  // element of the pairings, pass or 0
    std::vector<int> takenToggled;  // taken or freed, by their offsets in the range
    long legendHeight = 0;
    std::vector<int> rings;
    std::vector<int> outlines;
    std::vector<int> legendRows;
    Point focus{};
};

// Every step's scene against the one before; the last one seen is the final step's.
class PictureChanges {
public:
    explicit PictureChanges(const Geometry& geometry)
        : geometry_(geometry),
          layers_{LayerElements(geometry), LayerElements(geometry), LayerElements(geometry)},
          taken_(static_cast<std::size_t>(geometry.count), false),
          rings_(geometry),
          outlines_(geometry)
    {
    }

    void add(const Report& report, const SearchStep& step)
    {
        scene_ = stepScene(report, step);
        StepChanges changes{scene_.heading, stepDescription(report, step), {}, {}, {}, 0, {}, {}, {}};
        compareCouples(changes);
        compareNumbers(changes);
        for (const int number : scene_.ringedNumbers)
            changes.rings.push_back(rings_.indexOf(number));
        for (const int number : scene_.outlinedNumbers)
            changes.outlines.push_back(outlines_.indexOf(number));
        for (const LegendRow& row : scene_.legend)
            changes.legendRows.push_back(legendRowOf(row));
        changes.legendHeight = legendHeight(scene_.legend.size());
        changes.focus = geometry_.numberAt(scene_.focusNumber);
        steps_.push_back(std::move(changes));
    }

    std::string svg(const std::string& style) const;
    std::string json() const;
    bool printsLegibly() const;

private:
    long graphHeight() const;
    long legendHeight(std::size_t rows) const;
    void appendThinCouples(SvgWriter& svg) const;
    std::string segmentOf(const Couple& couple) const;
    void appendLegend(SvgWriter& svg, long width, const std::string& style) const;
    // The role each couple of each layer shows in the scene, and the pass on each pairing's badge.
    struct Shown {
        std::array<std::vector<int>, LayerCount> roles;
        std::vector<int> badges;
    };

    Shown shownInScene()
    {
        std::vector<std::tuple<Layer, int, const DrawnCouple*>> drawn;
        for (const DrawnCouple& couple : scene_.couples) {
            const Layer layer = layerOf(couple.role);
            drawn.emplace_back(layer, layers_[layerIndex(layer)].add(couple), &couple);
        }
        Shown shown;
        for (std::size_t layer = 0; layer < LayerCount; ++layer)
            shown.roles[layer].assign(layers_[layer].roles.size(), 0);
        shown.badges.assign(layers_[layerIndex(Layer::Pairings)].badges.size(), 0);
        // Where a couple is drawn twice in a layer, the later one is on top, as in a file.
        for (const auto& [layer, element, couple] : drawn) {
            shown.roles[layerIndex(layer)][static_cast<std::size_t>(element)] = static_cast<int>(couple->role) + 1;
            if (layer == Layer::Pairings)
                shown.badges[static_cast<std::size_t>(element)] = std::max(couple->passNo, 0);
        }
        return shown;
    }

    // Tells changed each element where now differs from current, then takes now as current.
    template <typename Changed>
    static void takeChanges(std::vector<int>& current, const std::vector<int>& now, Changed changed)
    {
        for (std::size_t element = 0; element < current.size(); ++element) {
            if (current[element] != now[element])
                changed(static_cast<int>(element), now[element]);
        }
        current = now;
    }

    void compareCouples(StepChanges& changes)
    {
        const Shown shown = shownInScene();
        for (std::size_t layer = 0; layer < LayerCount; ++layer) {
            const auto changed = [&](int element, int role) {
                changes.couples.push_back({static_cast<Layer>(layer), element, role});
            };
            takeChanges(layers_[layer].roles, shown.roles[layer], changed);
        }
        lastBadge_.resize(shown.badges.size(), 0);
        for (std::size_t element = 0; element < shown.badges.size(); ++element) {
            if (shown.badges[element] > 0)
                lastBadge_[element] = shown.badges[element];
        }
        const auto changed = [&](int element, int pass) {
            changes.badges.emplace_back(element, pass);
        };
        takeChanges(layers_[layerIndex(Layer::Pairings)].badges, shown.badges, changed);
    }

    void compareNumbers(StepChanges& changes)
    {
        std::vector<bool> taken(taken_.size(), false);
        for (const int number : scene_.takenNumbers)
            taken[static_cast<std::size_t>(number - geometry_.first)] = true;
        for (std::size_t offset = 0; offset < taken.size(); ++offset) {
            if (taken[offset] != taken_[offset])
                changes.takenToggled.push_back(static_cast<int>(offset));
        }
        taken_ = taken;
    }

    int legendRowOf(const LegendRow& row)
    {
        const auto key = std::make_tuple(row.text, row.role, row.passNo, row.sample);
        const auto [found, added] = legendRowIndex_.try_emplace(key, static_cast<int>(legendRows_.size()));
        if (added)
            legendRows_.push_back(row);
        return found->second;
    }

    const Geometry& geometry_;
    std::array<LayerElements, LayerCount> layers_;
    std::vector<int> lastBadge_;  // the last pass each badge showed, for one hidden at the end
    std::vector<bool> taken_;
    NumberMarks rings_;
    NumberMarks outlines_;
    std::vector<LegendRow> legendRows_;
    std::map<std::tuple<std::string, Role, int, LegendRow::Sample>, int> legendRowIndex_;
    Scene scene_;
    std::vector<StepChanges> steps_;
};

bool markedNow(const std::vector<int>& marked, int number)
{
    return std::find(marked.begin(), marked.end(), number) != marked.end();
}

// The graph's own picture ends half a row above the legend's first row; the legend, whose rows
// change from step to step, is a picture of its own, so that a step changes only its size.
long PictureChanges::graphHeight() const
{
    return static_cast<long>(std::floor(geometry_.legendTop() - LegendRowHeight / 2));
}

long PictureChanges::legendHeight(std::size_t rows) const
{
    return std::lround(geometry_.height(rows)) - graphHeight();
}

std::string PictureChanges::svg(const std::string& style) const
{
    std::string out;
    SvgWriter svg(out, false);
    const long width = std::lround(geometry_.width());
    svg.open("role=\"img\" class=\"graph\"", width, graphHeight(), style);
    svg.title(steps_.back().description);
    svg.background();
    svg.heading(scene_);
    appendThinCouples(svg);
    svg.raw("<g class=\"couples\">\n");
    const LayerElements& pairings = layers_[layerIndex(Layer::Pairings)];
    for (std::size_t element = 0; element < pairings.drawn().size(); ++element) {
        const int role = pairings.roles[element];
        svg.couple(geometry_, pairings.drawn()[element], role == 0 ? "off" : SvgWriter::roleClass(Role(role - 1)));
    }
    svg.raw("</g>\n<g class=\"badges\">\n");
    for (std::size_t element = 0; element < pairings.drawn().size(); ++element) {
        const int shown = pairings.badges[element];
        svg.raw(shown > 0 ? "<g>\n" : "<g class=\"off\">\n");
        svg.badge(geometry_.badgeAt(pairings.drawn()[element].couple), shown > 0 ? shown : lastBadge_[element]);
        svg.raw("</g>\n");
    }
    svg.raw("</g>\n<g class=\"numbers\">\n");
    for (std::size_t offset = 0; offset < taken_.size(); ++offset)
        svg.number(geometry_, geometry_.first + static_cast<int>(offset), taken_[offset]);
    svg.raw("</g>\n");
    svg.hostessLabel(geometry_);
    svg.raw("<g class=\"rings\">\n");
    for (const int number : rings_.numbers())
        svg.ring(geometry_.numberAt(number), RingRadius, markedNow(scene_.ringedNumbers, number) ? "ring" : "ring off");
    svg.raw("</g>\n<g class=\"outlines\">\n");
    for (const int number : outlines_.numbers()) {
        const bool shown = markedNow(scene_.outlinedNumbers, number);
        svg.outline(geometry_.numberAt(number), RingRadius, shown ? "outline" : "outline off");
    }
    svg.raw("</g>\n</svg>\n");
    appendLegend(svg, width, style);
    return out;
}

// The thin couples are thousands in a large range, and a step changes many of them: each role
// of theirs is one path, which the page's script draws again from the couples' segments.
void PictureChanges::appendThinCouples(SvgWriter& svg) const
{
    svg.raw("<g class=\"thin\">\n");
    for (const Role role : ThinRoles) {
        std::string data;
        for (const Layer layer : {Layer::Candidates, Layer::RuledOut}) {
            const LayerElements& elements = layers_[layerIndex(layer)];
            for (std::size_t element = 0; element < elements.drawn().size(); ++element) {
                if (elements.roles[element] == static_cast<int>(role) + 1)
                    data += segmentOf(elements.drawn()[element].couple);
            }
        }
        svg.raw("  <path class=\"" + std::string(SvgWriter::roleClass(role)) + "\" d=\"" + data + "\"/>\n");
    }
    svg.raw("</g>\n");
}

std::string PictureChanges::segmentOf(const Couple& couple) const
{
    std::string data;
    SvgWriter(data, false).pathData(geometry_, couple);
    return data;
}

void PictureChanges::appendLegend(SvgWriter& svg, long width, const std::string& style) const
{
    const double firstRow = geometry_.legendTop() - static_cast<double>(graphHeight());
    svg.open("class=\"legend\" data-first-row=\"" + std::to_string(firstRow) + "\" data-row-height=\""
            + std::to_string(LegendRowHeight) + "\"",
        width, legendHeight(scene_.legend.size()), style);
    svg.background();
    svg.raw("<g class=\"rows\">\n");
    double y = firstRow;
    for (const LegendRow& row : scene_.legend) {
        svg.legendRow(row, y);
        y += LegendRowHeight;
    }
    svg.raw("</g>\n</svg>\n");
    // Inert in a template: rows in the picture's <defs> would be laid out again with it.
    svg.raw("<template class=\"legend-rows\"><svg>\n");
    for (const LegendRow& row : legendRows_) {
        svg.raw("<g>\n");
        svg.legendRow(row, 0);
        svg.raw("</g>\n");
    }
    svg.raw("</svg></template>\n");
}

void appendNumbers(std::string& json, const char* name, const std::vector<int>& numbers)
{
    json += ',';
    appendJsonArray(json, name, numbers, jsonNumber);
}

// The picture's part of the page's data, whose keys docs/page-data.md lists.
std::string PictureChanges::json() const
{
    // The elements are numbered through the three groups in turn.
    std::array<int, LayerCount> firstElement{};
    for (std::size_t layer = 1; layer < LayerCount; ++layer)
        firstElement[layer] = firstElement[layer - 1] + static_cast<int>(layers_[layer - 1].drawn().size());
    constexpr std::array<Role, 7> Roles
        = {Role::Candidate, Role::Dropped, Role::Paired, Role::Forced, Role::Tried, Role::RuledOut, Role::Answer};
    std::string json = "{";
    appendJsonArray(json, "roles", Roles, [](Role role) { return scriptJsonString(SvgWriter::roleClass(role)); });
    std::vector<std::string> segments;
    for (const Layer layer : {Layer::Candidates, Layer::RuledOut}) {
        for (const DrawnCouple& drawn : layers_[layerIndex(layer)].drawn())
            segments.push_back(segmentOf(drawn.couple));
    }
    json += ",\n";
    appendJsonArray(json, "segments", segments, scriptJsonString);
    json += ",\n\"steps\":[";
    for (const StepChanges& step : steps_) {
        if (&step != &steps_.front())
            json += ",\n";
        json += "{\"heading\":" + scriptJsonString(step.heading) + ",\"description\":"
            + scriptJsonString(step.description) + ",\"legendHeight\":" + std::to_string(step.legendHeight);
        std::vector<int> couples;
        for (const CoupleChange& change : step.couples)
            couples.insert(couples.end(), {firstElement[layerIndex(change.layer)] + change.element, change.role});
        appendNumbers(json, "couples", couples);
        std::vector<int> badges;
        for (const auto& [element, pass] : step.badges)
            badges.insert(badges.end(), {element, pass});
        appendNumbers(json, "badges", badges);
        appendNumbers(json, "takenToggled", step.takenToggled);
        appendNumbers(json, "rings", step.rings);
        appendNumbers(json, "outlines", step.outlines);
        appendNumbers(json, "legendRows", step.legendRows);
        appendNumbers(
            json, "focus", {static_cast<int>(std::lround(step.focus.x)), static_cast<int>(std::lround(step.focus.y))});
        json += '}';
    }
    return json + "]}";
}

// Printed, the graph and its legend are scaled to fit the paper's width, and the graph to 60% of
// its height: in the smaller of A4's and Letter's printable boxes (Chromium's default margins,
// in CSS pixels, less the page's own padding), their numbers and words must keep at least 6 pt.
bool PictureChanges::printsLegibly() const
{
    constexpr double PrintedWidth = 717 - 48;
    constexpr double PrintedGraphHeight = 0.6 * 979;
    constexpr double SmallestPrintedText = 8;  // 6 pt
    const double widthScale = PrintedWidth / geometry_.width();
    const double graphScale = std::min(widthScale, PrintedGraphHeight / static_cast<double>(graphHeight()));
    return NumberLabelSize * graphScale >= SmallestPrintedText && LegendTextSize * widthScale >= SmallestPrintedText;
}

// On a page the picture fills its column but shrinks no further than keeps its numbers at 12
// CSS pixels (they are 15 in the picture): a wider range scrolls instead, and zoom enlarges it.
std::string pageStyle(const Geometry& geometry)
{
    const auto width = std::lround(geometry.width());
    return "width: 100%; max-width: " + std::to_string(width) + "px; min-width: " + std::to_string((width * 4 + 4) / 5)
        + "px; ";
}

}  // namespace

StepPicture stepPicture(const Report& report, const std::vector<SearchStep>& steps)
{
    const Geometry geometry = geometryOf(report);
    PictureChanges changes(geometry);
    for (const SearchStep& step : steps)
        changes.add(report, step);
    // Wider than a page's column at any zoom: shown through a view of its own.
    constexpr double ViewedPastWidth = 1000;
    return {
        changes.svg(pageStyle(geometry)), changes.json(), geometry.width() > ViewedPastWidth, changes.printsLegibly()};
}

}  // namespace koravel
