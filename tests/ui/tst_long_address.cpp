// The address field and long addresses: up to 1 MiB it holds what is typed or pasted whole,
// beyond that it says so instead of cutting, and what it holds is exactly what Reload reads.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "model/elements.h"
#include "nav/address.h"
#include "tests/ui/ui_harness.h"
#include "ui/address_edit.h"
#include "ui/content_view.h"

using namespace tolvane::nav;

namespace {

constexpr qsizetype kMax = TAddressEdit::kMaxAddressLength;

std::string SiteAddress(const TSite& site) {
  return "gopher://" + std::string(TSite::Host()) + ":" + std::to_string(site.Port());
}

// The request that Reload makes of the field's text as it stands.
std::string ReloadRequest(TTestMain& window) {
  window.findChild<QToolButton*>("sbReload")->click();
  return window.Requests.back().Request;
}

std::string SelectorOf(const QString& address) {
  return ResolveAddress(address.toStdString()).Selector;
}

}  // namespace

class TstLongAddress : public QObject {
  Q_OBJECT

 private slots:
  void AMebibyteIsPastedWholeAndOneMoreCharacterIsRefused();
  void NavigationShowsALongerAddressWhole();
  void APortOfAMegabyteGivesAShortErrorBox();
};

void TstLongAddress::AMebibyteIsPastedWholeAndOneMoreCharacterIsRefused() {
  TDialogCloser dialogs;
  TSite site;
  site.Set("", "iHome\r\n.\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  QLineEdit& field = window->Address();
  const std::string start = SiteAddress(site) + "/";
  // Characters of three bytes and one of four (two UTF-16 units) among them.
  const QString tail = QString::fromUtf8("\xe6\x97\xa5\xf0\x9f\x98\x80");
  const QString address = QString::fromStdString(start) +
                          QString(kMax - static_cast<qsizetype>(start.size()) - tail.size(), 'x') +
                          tail;
  QCOMPARE(address.size(), kMax);

  field.clear();
  QGuiApplication::clipboard()->setText(address);
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(field.text(), address);
  QCOMPARE(ReloadRequest(*window), SelectorOf(address));
  QVERIFY(dialogs.Seen.empty());

  // One more character, typed or pasted, would pass the limit: the field says so and keeps its
  // text as it was.
  field.setCursorPosition(10);
  QTest::keyClick(&field, Qt::Key_Y);
  QVERIFY(QTest::qWaitFor([&] { return !dialogs.Seen.empty(); }));
  QCOMPARE(dialogs.Seen[0].Title, QString("Tolvane"));
  QVERIFY2(dialogs.Seen[0].Text.contains("1048577 characters") &&
               dialogs.Seen[0].Text.contains("at most 1048576"),
           qPrintable(dialogs.Seen[0].Text));
  QCOMPARE(field.text(), address);
  QGuiApplication::clipboard()->setText("zz");
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  QVERIFY(QTest::qWaitFor([&] { return dialogs.Seen.size() == 2; }));
  QCOMPARE(field.text(), address);

  // Replacing a selection by a text of the same length is no growth.
  field.setSelection(static_cast<int>(start.size()), 2);
  QGuiApplication::clipboard()->setText("ab");
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(field.text(), address.left(start.size()) + "ab" + address.mid(start.size() + 2));
  QTest::qWait(20);
  QCOMPARE(dialogs.Seen.size(), 2u);
  QCOMPARE(ReloadRequest(*window), SelectorOf(field.text()));
}

void TstLongAddress::NavigationShowsALongerAddressWhole() {
  TDialogCloser dialogs;
  TSite site;
  const std::string selector = "/" + std::string(kMax + 10, 'z');
  site.Set("",
           MenuLine('1', {"Long", selector, TSite::Host(), std::to_string(site.Port())}) + ".\r\n");
  site.Set(selector, "iThere\r\n.\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, 12));
  QCOMPARE(window->Requests.back().Request, selector);
  QLineEdit& field = window->Address();
  const QString shown = QString::fromStdString(SiteAddress(site) + selector);
  QCOMPARE(field.text(), shown);

  // Shortening it is an edit like any other; it may not grow again past the limit.
  QTest::keyClick(&field, Qt::Key_Backspace);
  QCOMPARE(field.text(), shown.chopped(1));
  QTest::keyClick(&field, Qt::Key_Z);
  QVERIFY(QTest::qWaitFor([&] { return dialogs.Seen.size() == 1; }));
  QCOMPARE(field.text(), shown.chopped(1));
  QCOMPARE(ReloadRequest(*window), selector.substr(0, selector.size() - 1));
}

void TstLongAddress::APortOfAMegabyteGivesAShortErrorBox() {
  TDialogCloser dialogs;
  TSite site;
  site.Set("", "iHome\r\n.\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  const QString digits(kMax - 32, '9');
  QGuiApplication::clipboard()->setText("gopher://h:" + digits + "/");
  window->Address().clear();
  QTest::keyClick(&window->Address(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&window->Address(), Qt::Key_Return);
  QCOMPARE(dialogs.Seen.size(), 1u);
  const QString text = dialogs.Seen[0].Text;
  QCOMPARE(dialogs.Seen[0].Title, QString("Tolvane"));
  QVERIFY2(text.size() <= 400, qPrintable(QString::number(text.size())));
  QVERIFY(text.startsWith("\"9999"));
  QVERIFY(text.endsWith(QChar(0x2026)));
  // The address stays as typed, and no request went out.
  QCOMPARE(window->Address().text().size(), kMax - 32 + 12);
  QCOMPARE(window->Requests.size(), 1u);
}

QTEST_MAIN(TstLongAddress)
#include "tst_long_address.moc"
