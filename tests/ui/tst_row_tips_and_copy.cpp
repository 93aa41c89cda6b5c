// Where a row leads, shown in its tooltip and copied with Ctrl+Shift+C; its text copied with
// Ctrl+C. The status bar keeps its text throughout.
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"

using namespace tolvane::model;

namespace {

// A 500-character selector, longer than a tooltip shows. It feeds both the cut tip and the whole
// copied address.
const std::string kLong(500, 'x');

// Row i of this menu is the row of case i below.
const std::string kMenu =
    MenuLine('1', {"A menu", "/sel", "other.example", "7070"}) +
    MenuLine('0', {"A text", "/doc.txt", "other.example", "70"}) +
    MenuLine('9', {"A binary", "/a.tgz", "other.example", "70"}) +
    MenuLine('I', {"An image", "/p.png", "other.example", "70"}) +
    MenuLine('h', {"A web page", "URL:https://example.org/page", "other.example", "70"}) +
    MenuLine('h', {"A file link", "URL:file:///etc/passwd", "other.example", "70"}) +
    MenuLine('i', {"Just words", "", "error.host", "1"}) +
    MenuLine('7', {"A search", "/find", "other.example", "70"}) + MenuLine('1', {"Here", "/here"}) +
    MenuLine('1', {"Escapes", "/a\x1b[31mb\xe2\x80\xae", "other.example", "70"}) +
    MenuLine('1', {"Long", "/" + kLong, "other.example", "70"}) + ".\r\n";

// Sends a tooltip help event straight to the view, at x 200 and the vertical middle of the given
// row. Row 0 is taken to be at the top of the view.
void PointAt(TContentView& view, int row) {
  const QPoint at(200, row * RowHeight + RowHeight / 2);
  QHelpEvent help(QEvent::ToolTip, at, view.mapToGlobal(at));
  QApplication::sendEvent(&view, &help);
}

}  // namespace

class TstRowTipsAndCopy : public QObject {
  Q_OBJECT

 private slots:
  void TooltipPerRowKind_data();
  void TooltipPerRowKind();
  void CopyTextAndAddress_data();
  void CopyTextAndAddress();
  void CopyInTheAddressFieldCopiesItsSelection();
};

void TstRowTipsAndCopy::TooltipPerRowKind_data() {
  QTest::addColumn<int>("row");
  // An empty tip means no tooltip may show for that row.
  QTest::addColumn<QString>("tip");
  // The home page is on 127.0.0.1, port 70 (the test's port map reaches it on loopback).
  const QString here = "gopher://127.0.0.1/here (menu)";
  // Port 7070 shows in the address; port 70 in the following rows does not.
  QTest::newRow("menu") << 0 << "gopher://other.example:7070/sel (menu)";
  QTest::newRow("text") << 1 << "gopher://other.example/doc.txt (text)";
  QTest::newRow("binary") << 2 << "gopher://other.example/a.tgz (binary)";
  QTest::newRow("image") << 3 << "gopher://other.example/p.png (image)";
  QTest::newRow("web link") << 4 << "https://example.org/page";
  // A URL: link to a file gives no tooltip at all, and so do the information and search rows.
  QTest::newRow("web link that opens nothing") << 5 << "";
  QTest::newRow("information") << 6 << "";
  QTest::newRow("search") << 7 << "";
  QTest::newRow("current host and port") << 8 << here;
  // The escape byte and the reordering character each show as the replacement character, while the
  // printable "[31m" between them stays.
  QTest::newRow("control and reordering characters")
      << 9 << QString::fromUtf8("gopher://other.example/a\xef\xbf\xbd[31mb\xef\xbf\xbd (menu)");
  // 200 characters in all, the "…" included.
  QTest::newRow("long selector cut")
      << 10 << QString("gopher://other.example/" + QString(176, 'x')) + QChar(0x2026) + " (menu)";
}

void TstRowTipsAndCopy::TooltipPerRowKind() {
  QFETCH(int, row);
  QFETCH(QString, tip);
  TSite site;
  // The menu is served for the empty selector, so the window's first load shows it.
  site.Set("", kMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  // The status text before pointing, compared at the end: a tooltip must not change it.
  const QString status = window->StatusText();
  // A tooltip left over from an earlier case is hidden and its closing awaited, so it cannot pass
  // for this row's tip.
  QToolTip::hideText();
  QTRY_VERIFY(!QToolTip::isVisible());

  PointAt(window->View(), row);
  if (tip.isEmpty()) {
    // With no tip expected, a short wait gives a tooltip time to appear before checking that none
    // did.
    QTest::qWait(50);
    QVERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
  } else {
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
  }
  QCOMPARE(window->StatusText(), status);
}

void TstRowTipsAndCopy::CopyTextAndAddress_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("address");  // empty: the clipboard keeps what it held
  QTest::newRow("menu") << 0 << "A menu"
                        << "gopher://other.example:7070/sel";
  QTest::newRow("web link") << 4 << "A web page"
                            << "https://example.org/page";
  QTest::newRow("information") << 6 << "Just words"
                               << "";
  QTest::newRow("current host and port") << 8 << "Here"
                                         << "gopher://127.0.0.1/here";
  QTest::newRow("long selector, whole")
      << 10 << "Long" << QString::fromStdString("gopher://other.example/" + kLong);
}

void TstRowTipsAndCopy::CopyTextAndAddress() {
  QFETCH(int, row);
  QFETCH(QString, text);
  QFETCH(QString, address);
  TSite site;
  site.Set("", kMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  // The window must be active for key clicks to reach the view's copy keys.
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  TContentView& view = window->View();
  view.setFocus();
  // The current row is what Ctrl+C and Ctrl+Shift+C copy from.
  view.SetCurrentRow(row);
  QClipboard* clipboard = QGuiApplication::clipboard();

  // Seeding "before" shows whether a copy wrote anything; for the information row, Ctrl+Shift+C
  // must leave it in place.
  clipboard->setText("before");
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), text);
  clipboard->setText("before");
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(clipboard->text(), address.isEmpty() ? QString("before") : address);
  // Copying never loads anything: the only request is the first page's.
  QCOMPARE(window->Requests.size(), 1u);
}

void TstRowTipsAndCopy::CopyInTheAddressFieldCopiesItsSelection() {
  TSite site;
  site.Set("", kMenu);
  auto window = OpenWindow(site);
  QVERIFY(window);
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  // With the address field focused, Ctrl+C copies its selection, the first six characters
  // "gopher", not the current row's text.
  window->Address().setFocus();
  window->Address().setSelection(0, 6);
  QTest::keyClick(&window->Address(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("gopher"));
}

QTEST_MAIN(TstRowTipsAndCopy)
#include "tst_row_tips_and_copy.moc"
