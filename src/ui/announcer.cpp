/*
 * Each message becomes the accessible name of a widget that stays hidden, and an accessibility
 * event then tells screen readers of it: from the parent and carrying the text since Qt 6.8, from
 * the widget itself before.
 */
#include "ui/announcer.h"

#include <QAccessibleWidget>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif

namespace {

QAccessibleInterface* accessibleAnnouncer(const QString& className, QObject* object)
{
    if (className == QLatin1String("Announcer") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    hide();
}

void Announcer::announce(const QString& message)
{
    // Set before the event goes out: the older event carries no text, so a reader has to look up
    // this name.
    setAccessibleName(message);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(parentWidget(), message);
    QAccessible::updateAccessibility(&announcement);
#else
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

void Announcer::installAccessibility()
{
    QAccessible::installFactory(accessibleAnnouncer);
}
