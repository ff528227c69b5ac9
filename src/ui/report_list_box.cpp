// The style's focus frame on a row is a faint tint, and an empty list has no row to draw it on,
// so the list draws its focus around its viewport.
#include "ui/report_list_box.h"

#include "form/midend.h"
#include "form/window_rules.h"
#include "ui/colours.h"
#include "ui/menu_key.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>

void ReportListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (!hasFocus())
        return;
    // It stands out at 3:1 in any scheme, over the rows as around them.
    const auto ink = koravel::form::focusRingColour(
        rgbOf(palette().color(QPalette::Base)), rgbOf(palette().color(QPalette::Highlight)));
    QPainter painter(viewport());
    painter.setPen(QPen(colourOf(ink), koravel::form::FocusRingWidth));
    // Centred on a line one pixel in, the pen covers the viewport's two outermost pixels.
    painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}

void ReportListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    viewport()->update();
    // The view tells screen readers of its current row only when the row changes: coming back,
    // they would hear the list and its count but not where the user is. A list without a current
    // row (new from a search) is heard with its description, which explains it. Queued, as Qt
    // tells of the list's own focus after this handler, and the row must come after.
    QMetaObject::invokeMethod(this, &ReportListBox::tellCurrentRow, Qt::QueuedConnection);
}

void ReportListBox::tellCurrentRow()
{
    if (!hasFocus() || currentRow() < 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(currentRow());
    QAccessible::updateAccessibility(&focus);
}

void ReportListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

namespace {

QString caption(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::vector<std::u16string> ReportListBox::rows() const
{
    std::vector<std::u16string> rows;
    for (int row = 0; row < count(); ++row)
        rows.push_back(item(row)->text().toStdU16String());
    return rows;
}

void ReportListBox::copyCurrentLine() const
{
    if (currentItem() == nullptr)
        return;
    if (const auto line = koravel::form::copyLineText(currentItem()->text().toStdU16String()))
        QApplication::clipboard()->setText(QString::fromStdU16String(*line));
}

void ReportListBox::copyAll()
{
    if (const auto text = koravel::form::copyAllText(rows())) {
        QApplication::clipboard()->setText(QString::fromStdU16String(*text));
        emit copiedAll(count());
    }
}

void ReportListBox::keyPressEvent(QKeyEvent* event)
{
    // The view's own Ctrl+C would copy a blank row as an empty text over the user's clipboard.
    if (event->matches(QKeySequence::Copy)) {
        copyCurrentLine();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void ReportListBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (menu_ == nullptr) {
        menu_ = new QMenu(this);
        copyLine_ = menu_->addAction(caption(koravel::form::CopyCaption), this, &ReportListBox::copyCurrentLine);
        copyLine_->setShortcut(QKeySequence::Copy);
        menu_->addAction(caption(koravel::form::CopyAllCaption), this, &ReportListBox::copyAll);
    }
    copyLine_->setEnabled(
        currentItem() != nullptr && koravel::form::copyLineText(currentItem()->text().toStdU16String()));
    menu_->popup(event->globalPos());
}
