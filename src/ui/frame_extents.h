// The frame a window manager will draw around a top-level window, learnt before the window is
// shown, so that the window can be placed by its frame.
#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// Asks an X11 window manager for the frame it would give the window (_NET_REQUEST_FRAME_EXTENTS)
// and waits briefly for the answer, in the window's device-independent pixels. Empty without
// X11, without a window manager that offers to answer, or when the answer does not come.
std::optional<QMargins> frameExtentsBeforeShow(QWidget& window);
