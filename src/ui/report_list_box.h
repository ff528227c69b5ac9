// The list that holds the report: shows where the focus is even while it has no rows to mark,
// and lets the report be taken along: besides the item view's own Ctrl+C for the current line,
// its context menu offers "Copy" and "Copy all".
#pragma once

#include <QListWidget>

class QMenu;

class ReportListBox : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

    // The whole report as text, each line ended by \n, as koravel-report prints it.
    QString reportText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Tells screen readers which row is current, as the focus of the list.
    void tellCurrentRow();
    void copyCurrentLine() const;
    void copyAll() const;

    QMenu* menu_ = nullptr;  // made when it is first asked for, so start-up does not pay for it
    QAction* copyLine_ = nullptr;
};
