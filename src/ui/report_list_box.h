// The list that holds the report: shows where the focus is even while it has no rows to mark.
#pragma once

#include <QListWidget>

class ReportListBox : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
