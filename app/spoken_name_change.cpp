// The bridge's connection, its object paths and the event's layout are AT-SPI's and Qt's own; when
// one of them is missing nothing is sent, and Qt's own report is all a reader gets.
#include "app/spoken_name_change.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariantMap>

namespace morvane {

void reportNameChange(QObject& object, const QString& name) {
  if (!QAccessible::isActive()) {
    return;
  }
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&object);
  // Qt's bridge keeps its connection to the accessibility bus under this name.
  const QDBusConnection bus(QStringLiteral("a11y"));
  if (accessible == nullptr || !bus.isConnected()) {
    return;
  }
  QDBusMessage change = QDBusMessage::createSignal(
      QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(accessible)),
      QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
  change << QStringLiteral("accessible-name") << 0 << 0 << QVariant::fromValue(QDBusVariant(name))
         << QVariantMap();
  bus.send(change);
}

void reportFocusedNameChange(QObject& object, const QString& name) {
  reportNameChange(object, name);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  if (QAccessible::isActive()) {
    QAccessibleAnnouncementEvent announcement(&object, name);
    QAccessible::updateAccessibility(&announcement);
  }
#endif
}

}  // namespace morvane
