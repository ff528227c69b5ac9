// A ring drawn inside a control that has the keyboard focus, at 3:1 against the window's face in
// any scheme: the style's own sign of focus on a button, a box or a memo is fainter than that, or
// none but a text cursor.
#pragma once

#include <QObject>
#include <QWidget>

class FocusRing final : public QObject {
    Q_OBJECT

public:
    // Rings the control whenever it has the focus, for as long as both live.
    static void keepOn(QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
