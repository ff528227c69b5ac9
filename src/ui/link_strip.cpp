// Turns a left-button release inside the strip into clicked(), keeps its colour readable, and
// describes it to assistive technology as a link.
#include "ui/link_strip.h"

#include "ui/colours.h"

#include "form/window_rules.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

#include <utility>

namespace {

class LinkStripAccessible final : public QAccessibleWidget {
public:
    explicit LinkStripAccessible(LinkStrip* strip) : QAccessibleWidget(strip, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        // Read from the label at each query, so the name follows later changes of the text.
        return kind == QAccessible::Name ? strip()->text() : QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            strip()->click();
    }

private:
    LinkStrip* strip() const { return static_cast<LinkStrip*>(widget()); }
};

QAccessibleInterface* accessibleLinkStrip(const QString& className, QObject* object)
{
    // Qt offers an object to the factories under its class name and then its base classes' names;
    // null leaves it to the others.
    if (className == QLatin1String("LinkStrip") && object->isWidgetType())
        return new LinkStripAccessible(static_cast<LinkStrip*>(object));
    return nullptr;
}

}  // namespace

void LinkStrip::installAccessibility()
{
    QAccessible::installFactory(accessibleLinkStrip);
}

void LinkStrip::keepReadable()
{
    designedColour_ = palette().color(QPalette::WindowText);
    applyReadableColour();
}

void LinkStrip::applyReadableColour()
{
    // The colour is invalid until keepReadable() has run, so earlier palette changes do nothing.
    // The flag stops recursion: setPalette() below sends a PaletteChange, which changeEvent()
    // brings back here.
    if (!designedColour_.isValid() || adjustingColour_)
        return;
    adjustingColour_ = true;
    QPalette colours = palette();
    // Worked out from the designed colour, not the present one, so that going from a dark theme
    // back to a light one does not build on the last adjustment.
    const auto readable = koravel::form::readableOn(rgbOf(colours.color(backgroundRole())), rgbOf(designedColour_));
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::WindowText, QColor(readable.red, readable.green, readable.blue));
    setPalette(colours);
    adjustingColour_ = false;
}

void LinkStrip::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyReadableColour();
}

void LinkStrip::mousePressEvent(QMouseEvent* event)
{
    // Clears a mark left by a double-click whose release never arrived.
    releaseEndsADoubleClick_ = false;
    QLabel::mousePressEvent(event);
}

void LinkStrip::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends press, release, double-click, release: the first release emits clicked(), the
    // second finds the mark set and stays silent. The strip also gets releases of presses dragged
    // off it, hence the check of the position.
    const bool endsADoubleClick = std::exchange(releaseEndsADoubleClick_, false);
    if (event->button() == Qt::LeftButton && !endsADoubleClick && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

// Not passed on: QWidget's own handler takes a double-click for a press, which would forget that
// this one belongs to a click already made.
void LinkStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    releaseEndsADoubleClick_ = event->button() == Qt::LeftButton;
    event->accept();
}
