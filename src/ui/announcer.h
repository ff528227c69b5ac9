// Tells screen readers, once and politely, what just happened, without moving the focus and
// without anything drawn: through Qt's announcements from Qt 6.8, before that as a notification
// that only screen readers see (Orca reads one wherever the focus is).
#pragma once

#include <QWidget>

class Announcer final : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    void announce(const QString& message);

    // Its accessible interface: a notification named by the last message.
    static void installAccessibility();
};
