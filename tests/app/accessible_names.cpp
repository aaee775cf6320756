#include "app/accessible_names.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace quorvel::testing {
namespace {

// Qt names the parts it builds inside its composite controls "qt_..."; a
// list's headers and corner button are told by the list itself.
bool is_qt_inner_part(const QWidget& widget) {
  if (widget.objectName().startsWith(QStringLiteral("qt_"))) return true;
  // The menu bar's own overflow menu, which it fills with the menus it has no room for.
  if (const auto* menu = qobject_cast<const QMenu*>(&widget);
      menu && menu->title().isEmpty() && qobject_cast<const QMenuBar*>(widget.parentWidget()))
    return true;
  for (const QWidget* w = widget.parentWidget(); w; w = w->parentWidget())
    if (w->objectName().startsWith(QStringLiteral("qt_")) || qobject_cast<const QAbstractItemView*>(w))
      return true;
  return false;
}

// A plain QWidget that only holds others: screen readers pass it by.
bool is_plain_container(const QWidget& widget, const QAccessibleInterface& accessible) {
  return accessible.role() == QAccessible::Client && widget.metaObject() == &QWidget::staticMetaObject;
}

std::string describe(const QWidget& widget) {
  return std::string(widget.metaObject()->className()) + " \"" + widget.objectName().toStdString() + "\"";
}

}  // namespace

void expect_every_control_named(QWidget& window) {
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (QWidget* widget : widgets) {
    if (is_qt_inner_part(*widget)) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr) << describe(*widget);
    if (is_plain_container(*widget, *accessible)) continue;
    EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
        << describe(*widget) << " has no accessible name (role " << accessible->role() << ")";
  }
}

}  // namespace quorvel::testing
