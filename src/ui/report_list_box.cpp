// An empty list has no current row to draw the focus on, so it draws it around its viewport.
#include "ui/report_list_box.h"

#include "form/midend.h"
#include "form/window_rules.h"
#include "ui/colours.h"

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
    if (!hasFocus() || count() > 0)
        return;
    // The style's own focus frame is a faint tint; this one stands out at 3:1 in any scheme.
    const auto ink = koravel::form::readableOn(rgbOf(palette().color(QPalette::Base)),
        rgbOf(palette().color(QPalette::Highlight)), koravel::form::FocusContrast);
    QPainter painter(viewport());
    painter.setPen(QPen(colourOf(ink), 2));
    painter.drawRect(viewport()->rect().adjusted(1, 1, -2, -2));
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

QString ReportListBox::reportText() const
{
    std::vector<std::u16string> rows;
    for (int row = 0; row < count(); ++row)
        rows.push_back(item(row)->text().toStdU16String());
    return QString::fromStdU16String(koravel::form::copyAllText(rows));
}

void ReportListBox::copyCurrentLine() const
{
    if (currentItem() != nullptr)
        QApplication::clipboard()->setText(currentItem()->text());
}

void ReportListBox::copyAll() const
{
    QApplication::clipboard()->setText(reportText());
}

void ReportListBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (menu_ == nullptr) {
        menu_ = new QMenu(this);
        copyLine_ = menu_->addAction(caption(koravel::form::CopyCaption), this, &ReportListBox::copyCurrentLine);
        copyLine_->setShortcut(QKeySequence::Copy);
        menu_->addAction(caption(koravel::form::CopyAllCaption), this, &ReportListBox::copyAll);
    }
    copyLine_->setEnabled(currentItem() != nullptr);
    menu_->popup(event->globalPos());
}
