// Rows a hostile server may send: control bytes, invalid UTF-8, marks that reorder text, floods
// of combining marks and lines of megabytes. Each is drawn in its own band from x 50, and the
// rows around it look exactly as they would next to a plain row.
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <string>

#include "model/text_page.h"
#include "tests/ui/snapshot_print.h"
#include "ui/content_view.h"
#include "ui/row_scroll_bar.h"

using namespace tolvane::model;

namespace {

constexpr int kWidth = 929;
constexpr int kHeight = 418;
constexpr int kTextLeft = 50;

bool Ink(QRgb pixel) {
  return qRed(pixel) < 250 || qGreen(pixel) < 250 || qBlue(pixel) < 250;
}

QRect Band(int row) {
  return QRect(0, row * RowHeight, kWidth, RowHeight);
}

// The leftmost and rightmost columns with ink in the area; left > right when there is none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area) {
  int left = area.right() + 1, right = area.left() - 1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Ink(image.pixel(x, y))) left = std::min(left, x), right = std::max(right, x);
  return {left, right};
}

std::string Repeat(const std::string& unit, size_t bytes) {
  std::string text;
  text.reserve(bytes + unit.size());
  while (text.size() < bytes) text += unit;
  return text;
}

// Draws the rows of a Spartan page (every byte but LF and CR stays in its row) in a view of the
// design size, with the view's layout direction as given.
QImage Draw(const std::string& page, Qt::LayoutDirection direction = Qt::LeftToRight) {
  const TElementList rows = ParseSpartanCode(page);
  TRowScrollBar bar;
  bar.SetMax(static_cast<int64_t>(rows.size()));
  TContentView view(rows, bar);
  view.setLayoutDirection(direction);
  view.resize(kWidth, kHeight);
  return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Band(const QImage& image, int row) {
  return image.copy(Band(row));
}

}  // namespace

class TstHostileRows : public QObject {
  Q_OBJECT

 private slots:
  void DrawnInItsOwnBandFromX50_data();
  void DrawnInItsOwnBandFromX50();
  void RightToLeftWindowDrawsRowsLeftToRight();
};

void TstHostileRows::DrawnInItsOwnBandFromX50_data() {
  QTest::addColumn<QByteArray>("text");
  // Whether the row shows visible glyphs near its start (a flood of marks may show nothing).
  QTest::addColumn<bool>("visibleStart");
  // Whether it must reach the right edge: the row is cut there, not drawn short.
  QTest::addColumn<bool>("reachesEdge");

  std::string controls;
  for (int c = 0; c < 32; ++c)
    if (c != '\n' && c != '\r') controls += static_cast<char>(c);
  controls += '\x7f';
  auto row = [](const char* name, const std::string& text, bool visible, bool edge) {
    QTest::newRow(name) << QByteArray(text.data(), static_cast<qsizetype>(text.size())) << visible
                        << edge;
  };
  row("control bytes between letters", "ab" + controls + "cd", true, false);
  row("NUL first", std::string("\0visible after NUL", 18), true, false);
  row("escape sequences", "\x1b[2J\x1b[31mred?\x1b]0;title\x07 bell", true, false);
  row("backspaces", "abc\b\b\b\bXYZ", true, false);
  row("invalid UTF-8", "ok \xff\xfe \xc0\xaf \xed\xa0\x80 \xf8\x88\x80\x80\x80 \x80\x80 end", true,
      false);
  row("cut sequence at the end", "abc\xe6\x97", true, false);
  row("right-to-left override",
      "\xe2\x80\xae"
      "abcdef",
      true, false);
  row("override left open mid-row",
      "start \xe2\x80\xae"
      "reversed tail",
      true, false);
  row("embeddings and isolates", "\xe2\x80\xab\xe2\x80\xaa\xe2\x81\xa7x\xe2\x81\xa9\xe2\x80\xac",
      true, false);
  row("Hebrew text", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d abc", true, false);
  row("right-to-left mark first", "\xe2\x80\x8f!?. text", true, false);
  row("combining mark flood", std::string("a").append(Repeat("\xcc\x81", 2 << 20)), true, false);
  row("four megabytes of letters", Repeat("W", 4 << 20), true, true);
  row("four megabytes of right-to-left override",
      Repeat("\xe2\x80\xae"
             "abc",
             4 << 20),
      true, true);
  row("four megabytes of invalid bytes", Repeat("\xff\x80", 4 << 20), true, true);
  row("four megabytes of emoji", Repeat("\xf0\x9f\x90\xb9", 4 << 20), true, true);
  row("four megabytes of NUL", std::string(4 << 20, '\0'), false, false);
  row("four megabytes of zero-width spaces", Repeat("\xe2\x80\x8b", 4 << 20), false, false);
}

void TstHostileRows::DrawnInItsOwnBandFromX50() {
  QFETCH(QByteArray, text);
  QFETCH(bool, visibleStart);
  QFETCH(bool, reachesEdge);
  const std::string hostile = text.toStdString();
  const std::string before = "Row before\n";
  const std::string after =
      "\nRow after, right to left follows: \xe2\x80\xae"
      "abc\n";

  const QImage drawn = Draw(before + hostile + after);
  const QImage plain = Draw(before + "x" + after);
  // Its neighbours are not moved, reordered or drawn over.
  QCOMPARE(Band(drawn, 0), Band(plain, 0));
  QCOMPARE(Band(drawn, 2), Band(plain, 2));
  // Nothing below them either.
  COMPARE_DRAWN(drawn.copy(0, 3 * RowHeight, kWidth, kHeight - 3 * RowHeight),
                plain.copy(0, 3 * RowHeight, kWidth, kHeight - 3 * RowHeight));

  const auto [left, right] = InkColumns(drawn, Band(1));
  if (!visibleStart) {
    QVERIFY2(left > right || left >= kTextLeft, qPrintable(QString::number(left)));
    return;
  }
  QVERIFY2(left >= kTextLeft && left <= kTextLeft + 4,
           qPrintable(QString("text starts at x %1").arg(left)));
  if (reachesEdge) QVERIFY2(right >= kWidth - 12, qPrintable(QString::number(right)));
}

void TstHostileRows::RightToLeftWindowDrawsRowsLeftToRight() {
  // Mixed text whose order depends on the base direction: rows keep the left-to-right one, also
  // in an application laid out right to left (as a translation or -reverse makes it).
  const std::string page = "Hello, world!\n123 abc (x) \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.\n";
  const QImage leftToRight = Draw(page, Qt::LeftToRight);
  QCOMPARE(Draw(page, Qt::RightToLeft), leftToRight);
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  const QImage reversed = Draw(page, Qt::RightToLeft);
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  QCOMPARE(reversed, leftToRight);
}

QTEST_MAIN(TstHostileRows)
#include "tst_hostile_rows.moc"
