// Draws a scene's parts as SVG elements, appended to the text it is given: a page's picture goes
// straight into the page.
#pragma once

#include "render/picture_scene.h"

#include <string>
#include <string_view>

namespace koravel {

class SvgWriter {
public:
    // Styled, each element carries its own colours, widths and dashes, as a file of its own
    // must; unstyled, only its class, which a page's style sheet draws for its colour scheme.
    SvgWriter(std::string& out, bool styled) : out_(out), styled_(styled) {}

    static const char* roleClass(Role role);

    // Opens an <svg> element in whole pixels, which HTML takes in its width and height.
    void open(const std::string& attributes, long width, long height, const std::string& style);
    void title(const std::string& text);
    void background();
    // The scene's heading, at the picture's top.
    void heading(const Scene& scene);

    // A chord, or an arc outside the circle for numbers close together.
    void couple(const Geometry& geometry, const DrawnCouple& drawn, std::string_view className);
    // The same as a path's data alone: "M x y L x y", or "M x y C x y x y x y".
    void pathData(const Geometry& geometry, const Couple& couple);
    void badge(Point at, int passNo);
    void number(const Geometry& geometry, int number, bool taken);
    void hostessLabel(const Geometry& geometry);
    void ring(Point centre, double radius, std::string_view className = "ring");
    // Dashed, unlike a ring: a number of a proof's odd groups.
    void outline(Point centre, double radius, std::string_view className = "outline");
    // A legend row at y: its sample, and its text.
    void legendRow(const LegendRow& row, double y);
    // Centred on the point unless anchored at its start.
    void text(Point at, const std::string& content, double size, bool bold = false, bool anchorStart = false,
        const char* className = nullptr);
    // A straight line drawn by its class alone, as a worksheet's key draws its couples.
    void segment(Point from, Point to, std::string_view className);
    // A quadratic curve, drawn by its class alone.
    void curve(Point from, Point control, Point to, std::string_view className);
    void raw(std::string_view markup) { out_.append(markup); }

private:
    void start(std::string_view element, std::string_view className);
    void attribute(std::string_view name, double value);
    void point(Point at);  // "x y"
    void line(Point from, Point to, Role role, int passNo, std::string_view className);
    void roleStyle(Role role, int passNo);
    void circle(std::string_view className, Point centre, double radius, const char* fill, const char* stroke,
        double strokeWidth);
    void length(double value);

    std::string& out_;
    bool styled_;
};

// A scene whole, as a file draws it: thin lines under thick ones, the badges, the numbers, the
// rings and the legend.
void drawScene(std::string& out, const Scene& scene, const std::string& svgAttributes, const std::string& title);

}  // namespace koravel
