/*
 * Connects the program's own accessible interfaces to the toolkit. A factory maps widget class
 * names to interface objects, and status bars get a signal connection that reports each new
 * message to screen readers together with the one before it.
 */
#include "ui/accessibility.h"

#include <QAccessible>
#include <QStatusBar>

#include "ui/address_edit.h"
#include "ui/content_view.h"
#include "ui/content_view_accessible.h"
#include "ui/field_accessible.h"
#include "ui/find_field.h"
#include "ui/status_bar_accessible.h"

namespace {

// The match is on the class name the toolkit passes, and each cast relies on that name. Returning
// null leaves the widget to the toolkit's other factories.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String("TContentView"))
    return new TContentViewAccessible(static_cast<TContentView*>(object));
  if (className == QLatin1String("TAddressEdit"))
    return new TFieldAccessible<TAddressEdit>(static_cast<TAddressEdit*>(object));
  if (className == QLatin1String("TFindField"))
    return new TFieldAccessible<TFindField>(static_cast<TFindField*>(object));
  if (className == QLatin1String("QStatusBar"))
    return new TStatusBarAccessible(static_cast<QStatusBar*>(object));
  return nullptr;
}

}  // namespace

void InstallAccessibleFactories() {
  // A function-local static runs the installation once, so every later call does nothing.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

void AnnounceStatusChanges(QStatusBar& bar) {
  QObject::connect(&bar, &QStatusBar::messageChanged, &bar,
                   [bar = &bar, before = bar.currentMessage()](const QString& text) mutable {
                     AccessibleStatusChanged(*bar, before, text);
                     before = text;
                   });
}
