// Turns a left-button release inside the strip into clicked().
#include "link_strip.h"

#include <QMouseEvent>

void LinkStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
