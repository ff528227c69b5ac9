// The SVG file of a report's graph: the whole scene, drawn with its own colours.
#include "render/pairing_graph_svg.h"

#include "render/picture_scene.h"
#include "render/svg_drawing.h"

namespace koravel {

std::string renderPairingGraph(const Report& report)
{
    const Scene scene = wholeGraphScene(report);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    drawScene(
        svg, scene, "xmlns=\"http://www.w3.org/2000/svg\"", scene.heading + ", found by passes of forced pairing");
    return svg;
}

}  // namespace koravel
