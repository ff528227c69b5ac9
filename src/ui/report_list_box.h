// The list that holds the report: rings itself while it has the focus, with rows or without, and
// lets the report be taken along: Ctrl+C for the current line, and a context menu (the Menu key
// or Shift+F10) that offers "Copy" and "Copy all".
#pragma once

#include <QListWidget>

#include <string>
#include <vector>

class QMenu;

class ReportListBox : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

signals:
    // "Copy all" put that many rows on the clipboard.
    void copiedAll(int rows);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Tells screen readers which row is current, as the focus of the list.
    void tellCurrentRow();
    std::vector<std::u16string> rows() const;
    void copyCurrentLine() const;
    Q_INVOKABLE void copyAll();

    QMenu* menu_ = nullptr;  // made when it is first asked for, so start-up does not pay for it
    QAction* copyLine_ = nullptr;
};
