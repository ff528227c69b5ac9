// The Menu key, and Shift+F10 for keyboards that have none, open a control's context menu at the
// control's current place (its text cursor, its current row), at the menu's first item that can
// be chosen, which screen readers then say.
#pragma once

#include <QObject>

class QAbstractScrollArea;

class MenuKey final : public QObject {
public:
    static void keepOn(QAbstractScrollArea& control);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
