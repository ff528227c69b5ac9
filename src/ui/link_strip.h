// A text strip that reports a click anywhere on it, like a static text with an OnClick, and
// reads as a link to assistive technology.
#pragma once

#include <QColor>
#include <QLabel>

class LinkStrip : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // Takes the strip's designed text colour as the one to keep wherever it is readable on the
    // window's face colour; elsewhere (a dark theme) a lighter colour of the same hue is used.
    void keepReadable();

    // What a click does, for assistive technology's press action too.
    void click() { emit clicked(); }

    // The strip's accessible interface: a link named by its text, with a press action.
    static void installAccessibility();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyReadableColour();

    QColor designedColour_;
    bool adjustingColour_ = false;
    // The second press of a double-click belongs to the first click, which has opened the page.
    bool releaseEndsADoubleClick_ = false;
};
