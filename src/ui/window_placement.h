// Where a top-level window of a given size opens on a screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

// Centred in the available area; on a screen too small for it, the top edge (with the title
// bar) stays on screen and the window hangs over the bottom.
inline QPoint centredTopLeft(const QRect& available, const QSize& window)
{
    const int left = available.x() + (available.width() - window.width()) / 2;
    const int top = available.y() + std::max(0, (available.height() - window.height()) / 2);
    return {left, top};
}
