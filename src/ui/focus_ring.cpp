// The ring is drawn after the control's own painting, over its edge, so that the control keeps
// its look and the ring is what the focus adds.
#include "ui/focus_ring.h"

#include "form/window_rules.h"
#include "ui/colours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

void FocusRing::keepOn(QWidget& control)
{
    control.installEventFilter(new FocusRing(&control));
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        control->update();
    if (event->type() != QEvent::Paint || !control->hasFocus())
        return QObject::eventFilter(watched, event);
    // The control paints first, with the filter out of the way, and the ring over its picture.
    control->removeEventFilter(this);
    QCoreApplication::sendEvent(control, event);
    control->installEventFilter(this);
    const QPalette& colours = control->palette();
    const auto ink = koravel::form::focusRingColour(
        rgbOf(colours.color(QPalette::Window)), rgbOf(colours.color(QPalette::Highlight)));
    QPainter painter(control);
    painter.setPen(QPen(colourOf(ink), koravel::form::FocusRingWidth));
    painter.drawRect(control->rect().adjusted(1, 1, -1, -1));
    return true;
}
