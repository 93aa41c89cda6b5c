#include "ui/accessibility.h"

#include <QAccessible>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolButton>

#include "ui/content_view.h"
#include "ui/content_view_accessible.h"
#include "ui/status_bar_accessible.h"

namespace {

struct TAccessibleName {
  const char* Object;
  const char* Name;
};

constexpr TAccessibleName kNames[] = {
    {"plToolbar", "Toolbar"},  {"edAddress", "Address"}, {"sbBack", "Back"},
    {"sbReload", "Reload"},    {"sbHome", "Home"},       {"sbGo", "Go"},
    {"spSideBar", "Side bar"}, {"plMain", "Page"},       {"pbContents", "Page contents"},
    {"sbScroll", "Scroll"},    {"sbMain", "Status"},     {"mmMain", "Menu bar"},
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String("TContentView"))
    return new TContentViewAccessible(static_cast<TContentView*>(object));
  if (className == QLatin1String("QStatusBar"))
    return new TStatusBarAccessible(static_cast<QStatusBar*>(object));
  return nullptr;
}

}  // namespace

void InstallAccessibleFactories() {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

void MakeAccessible(QMainWindow& window) {
  InstallAccessibleFactories();
  for (const TAccessibleName& entry : kNames)
    if (auto* widget = window.findChild<QWidget*>(entry.Object))
      widget->setAccessibleName(entry.Name);

  auto* address = window.findChild<QWidget*>("edAddress");
  auto* contents = window.findChild<QWidget*>("pbContents");
  auto* scroll = window.findChild<QWidget*>("sbScroll");
  if (address && contents) QWidget::setTabOrder(address, contents);
  if (contents && scroll) QWidget::setTabOrder(contents, scroll);

  if (auto* status = window.findChild<QStatusBar*>("sbMain")) {
    QObject::connect(status, &QStatusBar::messageChanged, status,
                     [status, before = status->currentMessage()](const QString& text) mutable {
                       AccessibleStatusChanged(*status, before, text);
                       before = text;
                     });
  }
}
