// A text strip that reports a click anywhere on it, like a static text with an OnClick.
#pragma once

#include <QLabel>

class LinkStrip : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
