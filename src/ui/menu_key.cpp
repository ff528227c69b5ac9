// The menu is asked for as the Menu key asks: a context menu event from the keyboard, at the
// current place in the control's viewport.
#include "ui/menu_key.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

// Where the menu opens, in the viewport: the text cursor, the current row, else the top left.
QPoint currentPlace(QAbstractScrollArea& control)
{
    if (auto* text = qobject_cast<QPlainTextEdit*>(&control))
        return text->cursorRect().center();
    if (auto* view = qobject_cast<QAbstractItemView*>(&control); view != nullptr && view->currentIndex().isValid())
        return view->visualRect(view->currentIndex()).center();
    return {};
}

void startAtFirstChoice(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (action->isEnabled() && !action->isSeparator()) {
            menu.setActiveAction(action);
            return;
        }
    }
}

}  // namespace

void MenuKey::keepOn(QAbstractScrollArea& control)
{
    control.installEventFilter(new MenuKey(&control));
}

bool MenuKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10)
        return QObject::eventFilter(watched, event);
    auto* control = static_cast<QAbstractScrollArea*>(watched);
    const QPoint place = currentPlace(*control);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, place, control->viewport()->mapToGlobal(place));
    QApplication::sendEvent(control->viewport(), &request);
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        startAtFirstChoice(*menu);
    return true;
}
