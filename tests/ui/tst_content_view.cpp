// The content view in the real window: what it paints, the pointer over it, clicks on rows, the
// wheel, fitting the bar to the rows, and Back returning to where the view stood.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"
#include "ui/find_bar.h"
#include "ui/main_panel.h"
#include "ui/page_copy.h"
#include "ui/resources.h"
#include "ui/row_scroll_bar.h"

using namespace tolvane::model;

Q_DECLARE_METATYPE(TRowIcon)

namespace {

const std::string kHost = TSite::Host();

// A row's geometry: its icon from x 15, 16 pixels wide, and its text from x 50.
constexpr int kIconLeft = 15;
constexpr int kIconEnd = kIconLeft + 16;  // the first column right of the icon
constexpr int kTextLeft = 50;

bool Ink(QRgb pixel) {
  return qRed(pixel) < 250 || qGreen(pixel) < 250 || qBlue(pixel) < 250;
}

// Pixels of `image` in the rectangle that are not white.
int InkCount(const QImage& image, const QRect& area) {
  int count = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) count += Ink(image.pixel(x, y));
  return count;
}

// The band of row `row` while `position` is at the top of the view.
QRect Band(const QImage& image, int row, int position = 0) {
  return QRect(0, (row - position) * RowHeight, image.width(), RowHeight);
}

// The darkest pixel of the area: the one that shows the text's colour best.
QRgb Darkest(const QImage& image, const QRect& area) {
  QRgb darkest = qRgb(255, 255, 255);
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qRed(pixel) + qGreen(pixel) + qBlue(pixel) <
          qRed(darkest) + qGreen(darkest) + qBlue(darkest))
        darkest = pixel;
    }
  return darkest;
}

// Which of the row colours a (possibly antialiased) ink pixel is a shade of.
QString ColourOf(QRgb pixel) {
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  if (qAbs(r - g) <= 12 && qAbs(g - b) <= 12) return r < 200 ? "grey" : "faint";
  if (b - r > 60 && qAbs(r - g) <= 20) return "blue";
  if (r - g > 60 && qAbs(g - b) <= 20) return "red";
  if (g - r > 40 && qAbs(r - b) <= 20) return "green";
  return QString("other #%1").arg(pixel & 0xFFFFFF, 6, 16, QChar('0'));
}

// Whether some pixel line of the area has ink along most of the text's width: an underline.
bool HasUnderline(const QImage& image, const QRect& area) {
  int left = area.right(), right = area.left();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Ink(image.pixel(x, y))) left = std::min(left, x), right = std::max(right, x);
  if (right <= left) return false;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int run = 0;
    for (int x = left; x <= right; ++x) run += Ink(image.pixel(x, y));
    if (run >= (right - left + 1) * 9 / 10) return true;
  }
  return false;
}

// The rightmost column with ink in the area, or -1.
int InkRight(const QImage& image, const QRect& area) {
  for (int x = area.right(); x >= area.left(); --x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (Ink(image.pixel(x, y))) return x;
  return -1;
}

// Icon `icon` as the view should show it: drawn from its own file at 16 x 16 on white.
QImage IconOnWhite(TRowIcon icon) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawPixmap(0, 0, RenderSvg(TRowIcons::File(icon), 16, 16, 1));
  return image;
}

void MoveTo(QWidget& widget, QPointF point) {
  QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&widget, &move);
}

void Wheel(QWidget& widget, int delta) {
  const QPointF point(100, 100);
  QWheelEvent wheel(point, widget.mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &wheel);
}

// Makes plMain's client area `height` pixels high.
void SetClientHeight(TTestMain& window, int height) {
  window.resize(window.width(), window.height() + height - window.Panel().contentsRect().height());
  QTRY_COMPARE(window.Panel().contentsRect().height(), height);
}

}  // namespace

class TstContentView : public TWindowTest {
  Q_OBJECT

 private slots:
  void RowsLookLikeTheirKind_data();
  void RowsLookLikeTheirKind();
  void BlankRowLeavesItsBandWhite();
  void TextIsDrawnAsItIs();
  void LongRowIsCutAtTheRightEdge();
  void PartlyVisibleLastRowIsDrawn();
  void EmptyPage();
  void HoverCursors_data();
  void HoverCursors();
  void ClicksFollowRows_data();
  void ClicksFollowRows();
  void PressPicksTheRowByScrollPositionAndPixel();
  void OnlyTheLeftButtonFollows_data();
  void OnlyTheLeftButtonFollows();
  void WebLinksGoToTheWebBrowser_data();
  void WebLinksGoToTheWebBrowser();
  void WheelSteps_data();
  void WheelSteps();
  void FineWheelStepsAddUp();
  void ExactFitHidesTheBarButTheWheelMovesOneRow();
  void OneRowOverShowsTheBar();
  void ScrollBarMovesTheView();
  void BackAfterScrollingRestoresThePosition();
  void BackToAShorterMenuStopsAtItsEnd();

  // Selecting and copying what the page says.
  void DragSelectsAcrossWrappedRowsAndCopiesTheLine();
  void SelectionIsDrawnInTheHighlightColoursOverTheRows();
  void ClicksSelectWordsRowsAndExtend_data();
  void ClicksSelectWordsRowsAndExtend();
  void APressOnARowThatLeadsSomewhereFollowsIt();
  void DragPastTheEdgeScrollsAMillionRowPage();
  void ShiftKeysSelectWholeRows_data();
  void ShiftKeysSelectWholeRows();
  void SelectAllAndEscape();
  void CopyGivesTheAnswersText_data();
  void CopyGivesTheAnswersText();
  void ALargeCopyIsWrittenBetweenOtherEvents();
  void ClosingTheFindBarLeavesTheMatchSelected();
  void ReadersSeeTheSelection();
};

void TstContentView::RowsLookLikeTheirKind_data() {
  QTest::addColumn<char>("type");
  QTest::addColumn<TRowIcon>("icon");
  QTest::addColumn<QString>("colour");
  QTest::addColumn<bool>("underline");
  QTest::newRow("text") << '0' << TRowIcon::Document << "grey" << true;
  QTest::newRow("info") << 'i' << TRowIcon::None << "grey" << false;
  QTest::newRow("menu") << '1' << TRowIcon::Folder << "grey" << true;
  QTest::newRow("binary") << '9' << TRowIcon::Paperclip << "blue" << true;
  QTest::newRow("image") << 'I' << TRowIcon::Picture << "red" << true;
  QTest::newRow("search") << '7' << TRowIcon::Search << "green" << false;
  QTest::newRow("unknown") << '8' << TRowIcon::Pencil << "grey" << false;
  QTest::newRow("web link") << 'h' << TRowIcon::Code << "grey" << true;
}

void TstContentView::RowsLookLikeTheirKind() {
  QFETCH(char, type);
  QFETCH(TRowIcon, icon);
  QFETCH(QString, colour);
  QFETCH(bool, underline);
  // The row of interest sits second, below an info row, so that its band starts at y 24.
  auto window =
      Show(MenuLine('i', {"Above"}) + MenuLine(type, {"WWWWWWWW", "/x", kHost, "70"}) + ".\r\n");
  QVERIFY(window);
  const QImage image = Grab(window->View());
  const QRect band = Band(image, 1);

  // Left of the icon, and between icon and text, nothing is drawn.
  QCOMPARE(InkCount(image, QRect(0, band.top(), kIconLeft, RowHeight)), 0);
  QCOMPARE(InkCount(image, QRect(kIconEnd, band.top(), kTextLeft - kIconEnd, RowHeight)), 0);
  const QImage iconArea = image.copy(kIconLeft, band.top(), 16, 16);
  if (icon == TRowIcon::None)
    QCOMPARE(InkCount(image, QRect(kIconLeft, band.top(), 16, RowHeight)), 0);
  else
    COMPARE_DRAWN(iconArea, IconOnWhite(icon));
  // Nothing of the icon below its 16 pixels.
  QCOMPARE(InkCount(image, QRect(kIconLeft, band.top() + 16, 16, 8)), 0);

  const QRect text(kTextLeft, band.top(), image.width() - kTextLeft, RowHeight);
  QVERIFY(InkCount(image, text) > 0);
  QCOMPARE(ColourOf(Darkest(image, text)), colour);
  QCOMPARE(HasUnderline(image, text), underline);
}

void TstContentView::BlankRowLeavesItsBandWhite() {
  auto window = Show("iFirst\r\n\r\n1Third\t/x\r\n.\r\n");
  QVERIFY(window);
  QCOMPARE(window->Browser().Elements().size(), 3u);
  const QImage image = Grab(window->View());
  QVERIFY(InkCount(image, Band(image, 0)) > 0);
  QCOMPARE(InkCount(image, Band(image, 1)), 0);
  QVERIFY(InkCount(image, Band(image, 2)) > 0);
  // A blank row's own top (-32) lies above the view at every position.
  window->Bar().SetPosition(1);
  QCoreApplication::processEvents();
  const QImage scrolled = Grab(window->View());
  QCOMPARE(InkCount(scrolled, Band(scrolled, 1, 1)), 0);
  QVERIFY(InkCount(scrolled, Band(scrolled, 2, 1)) > 0);
}

void TstContentView::TextIsDrawnAsItIs() {
  // An ampersand is drawn, not taken as a mnemonic marker that hides itself.
  auto window = Show(MenuLine('i', {"A&B"}) + MenuLine('i', {"AB"}) + ".\r\n");
  QVERIFY(window);
  const QImage image = Grab(window->View());
  const QFontMetrics metrics(window->View().font());
  const int advance = metrics.horizontalAdvance('A');
  const int threeWide = InkRight(image, Band(image, 0));
  const int twoWide = InkRight(image, Band(image, 1));
  QVERIFY2(threeWide >= kTextLeft + 2 * advance, qPrintable(QString::number(threeWide)));
  QVERIFY(twoWide < kTextLeft + 2 * advance);
}

void TstContentView::LongRowIsCutAtTheRightEdge() {
  // Ten megabytes on one row: drawn on one line, clipped at the view's right edge.
  std::string huge(10 * 1024 * 1024, 'W');
  auto window = Show(MenuLine('i', {huge}) + MenuLine('i', {"next"}) + ".\r\n");
  QVERIFY(window);
  const QImage image = Grab(window->View());
  QVERIFY(InkRight(image, Band(image, 0)) >= image.width() - 3);
  // Nothing spills into the next band: the row is one line.
  QVERIFY(InkRight(image, Band(image, 1)) <
          kTextLeft + 5 * QFontMetrics(window->View().font()).maxWidth());
}

void TstContentView::PartlyVisibleLastRowIsDrawn() {
  auto window = Show(NumberedMenu(30, '1'));
  QVERIFY(window);
  QCOMPARE(window->View().height(), 418);
  const QImage image = Grab(window->View());
  // Row 17 shows a 10-pixel slice: the top of its folder icon.
  COMPARE_DRAWN(image.copy(kIconLeft, 408, 16, 10),
                IconOnWhite(TRowIcon::Folder).copy(0, 0, 16, 10));
}

void TstContentView::EmptyPage() {
  auto window = Show(".\r\n");
  QVERIFY(window);
  QVERIFY(window->Browser().Elements().empty());
  QCOMPARE(window->Bar().Max(), 0);
  QCOMPARE(window->Bar().Position(), 0);
  QVERIFY(!window->Bar().isVisible());
  const QImage image = Grab(window->View());
  QCOMPARE(InkCount(image, image.rect()), 0);
  Wheel(window->View(), -120);
  QCOMPARE(window->Bar().Position(), 0);
  MoveTo(window->View(), QPointF(100, 10));
  QCOMPARE(window->View().cursor().shape(), Qt::ArrowCursor);
  const size_t requests = window->Requests.size();
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(100, 10));
  QCOMPARE(window->Requests.size(), requests);
}

void TstContentView::HoverCursors_data() {
  QTest::addColumn<int>("y");
  QTest::addColumn<int>("position");
  QTest::addColumn<bool>("hand");
  // The page: text, info, menu, binary, image, search, unknown, web link, a menu row without a
  // selector (a click on it goes nowhere), blank.
  const char* kinds[] = {"text",    "info",     "menu",
                         "binary",  "image",    "search",
                         "unknown", "web link", "menu without a selector"};
  const bool hands[] = {true, false, true, true, true, false, false, false, false};
  for (int i = 0; i < 9; ++i) QTest::newRow(kinds[i]) << i * RowHeight + 12 << 0 << hands[i];
  QTest::newRow("blank row") << 9 * RowHeight + 5 << 0 << false;
  QTest::newRow("below the rows") << 10 * RowHeight + 5 << 0 << false;
  QTest::newRow("top pixel of a band") << 2 * RowHeight << 0 << true;
  QTest::newRow("bottom pixel of the band above") << 2 * RowHeight - 1 << 0 << false;
  // Dragged out above the view: the division truncates toward zero.
  QTest::newRow("23 pixels above the view") << -23 << 0 << true;
  QTest::newRow("24 pixels above the view") << -24 << 0 << false;
  QTest::newRow("scrolled by two") << 12 << 2 << true;
  QTest::newRow("scrolled by one") << 12 << 1 << false;
}

void TstContentView::HoverCursors() {
  QFETCH(int, y);
  QFETCH(int, position);
  QFETCH(bool, hand);
  std::string menu;
  for (char type : {'0', 'i', '1', '9', 'I', '7', '8', 'h'})
    menu += MenuLine(type, {"Item", "/x", kHost, "70"});
  menu += MenuLine('1', {"No selector"});
  auto window = Show(menu + "\r\n.\r\n");
  QVERIFY(window);
  window->Bar().SetPosition(position);
  // Start from the other cursor, so that the move has to set it.
  window->View().setCursor(hand ? Qt::ArrowCursor : Qt::PointingHandCursor);
  MoveTo(window->View(), QPointF(300, y));
  QCOMPARE(window->View().cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TstContentView::ClicksFollowRows_data() {
  QTest::addColumn<QStringList>("fields");
  QTest::addColumn<char>("type");
  QTest::addColumn<bool>("follows");
  QTest::addColumn<QString>("wantHost");
  QTest::addColumn<int>("wantPort");  // 0: the site's own port, the current port
  QTest::addColumn<QString>("wantSelector");
  const QString local = QString::fromStdString(kHost);
  QTest::newRow("selector only") << QStringList{"D", "/a"} << '1' << true << local << 0 << "/a";
  QTest::newRow("same host, no port")
      << QStringList{"D", "/b", local} << '0' << true << local << 0 << "/b";
  QTest::newRow("other host, no port")
      << QStringList{"D", "/c", "localhost"} << '1' << true << "localhost" << 70 << "/c";
  QTest::newRow("port 71") << QStringList{"D", "/d", local, "71"} << '1' << true << local << 71
                           << "/d";
  QTest::newRow("leading space") << QStringList{"D", "/d", local, " 71"} << '1' << true << local
                                 << 71 << "/d";
  QTest::newRow("plus sign") << QStringList{"D", "/d", local, "+71"} << '1' << true << local << 71
                             << "/d";
  QTest::newRow("hexadecimal") << QStringList{"D", "/d", local, "0x47"} << '1' << true << local
                               << 71 << "/d";
  QTest::newRow("trailing space") << QStringList{"D", "/d", local, "71 "} << '1' << true << local
                                  << 70 << "/d";
  QTest::newRow("letters") << QStringList{"D", "/d", local, "abc"} << '1' << true << local << 70
                           << "/d";
  QTest::newRow("empty port") << QStringList{"D", "/d", local, ""} << '1' << true << local << 70
                              << "/d";
  QTest::newRow("empty host kept")
      << QStringList{"D", "/e", "", "71"} << '1' << true << "" << 71 << "/e";
  QTest::newRow("empty selector") << QStringList{"D", "", local, "71"} << '0' << true << local << 71
                                  << "";
  QTest::newRow("binary") << QStringList{"D", "/f.zip", local, "71"} << '9' << true << local << 71
                          << "/f.zip";
  QTest::newRow("image") << QStringList{"D", "/p.png", local, "71"} << 'I' << true << local << 71
                         << "/p.png";
  QTest::newRow("display only") << QStringList{"D"} << '1' << false << "" << 0 << "";
  QTest::newRow("info") << QStringList{"D", "/g", local, "71"} << 'i' << false << "" << 0 << "";
  QTest::newRow("search") << QStringList{"D", "/g", local, "71"} << '7' << false << "" << 0 << "";
  QTest::newRow("unknown") << QStringList{"D", "/g", local, "71"} << '8' << false << "" << 0 << "";
}

void TstContentView::ClicksFollowRows() {
  QFETCH(QStringList, fields);
  QFETCH(char, type);
  QFETCH(bool, follows);
  QFETCH(QString, wantHost);
  QFETCH(int, wantPort);
  QFETCH(QString, wantSelector);
  std::vector<std::string> line;
  for (const QString& field : fields) line.push_back(field.toStdString());
  // The menu is loaded from the site's own port, so that the current port is not 70.
  auto window = Show(".\r\n");
  QVERIFY(window);
  window->PortMap[71] = site_->Port();
  site_->Set("/menu", MenuLine('i', {"Above"}) + MenuLine(type, line) + ".\r\n");
  Visit(*window, *site_, "/menu");
  QCOMPARE(window->Browser().CurrentPort(), site_->Port());
  const size_t before = window->Requests.size();

  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(400, RowHeight + 7));
  if (!follows) {
    QCOMPARE(window->Requests.size(), before);
    return;
  }
  QCOMPARE(window->Requests.size(), before + 1);
  const TRequestRecord& request = window->Requests.back();
  QCOMPARE(QString::fromStdString(request.Host), wantHost);
  QCOMPARE(request.Port, wantPort ? wantPort : site_->Port());
  QCOMPARE(QString::fromStdString(request.Request), wantSelector);
}

void TstContentView::PressPicksTheRowByScrollPositionAndPixel() {
  std::string menu;
  for (int i = 0; i < 30; ++i)
    menu += MenuLine('1', {"Row", std::string("/").append(std::to_string(i)), kHost, "70"});
  auto window = Show(menu + ".\r\n");
  QVERIFY(window);
  struct TCase {
    int64_t Position, Y, Row;
  };
  // Truncation toward zero: up to 23 pixels above the view still lands on the top row.
  const TCase cases[] = {
      {0, 0, 0},    {0, 23, 0},    {0, 24, 1},    {0, -23, 0},    {0, -24, -1},
      {10, 50, 12}, {10, -240, 0}, {10, -241, 0}, {10, -264, -1}, {10, -1, 9},
      {10, -25, 8}, {29, 23, 29},  {29, 24, 30},
  };
  for (const TCase& c : cases) {
    window->Bar().SetMax(30);
    window->Bar().SetPosition(c.Position);
    QCOMPARE(window->Bar().Position(), c.Position);
    QCOMPARE(window->View().RowAt(c.Y), c.Row);
  }
}

void TstContentView::OnlyTheLeftButtonFollows_data() {
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<bool>("follows");
  QTest::newRow("left") << Qt::LeftButton << true;
  QTest::newRow("right") << Qt::RightButton << false;
  QTest::newRow("middle") << Qt::MiddleButton << false;
}

void TstContentView::OnlyTheLeftButtonFollows() {
  QFETCH(Qt::MouseButton, button);
  QFETCH(bool, follows);
  auto window = Show(MenuLine('1', {"Menu", "/menu"}) + ".\r\n");
  QVERIFY(window);
  QTest::mouseClick(&window->View(), button, {}, QPoint(60, 10));
  QCOMPARE(window->Requests.size(), follows ? 2u : 1u);
}

void TstContentView::WebLinksGoToTheWebBrowser_data() {
  QTest::addColumn<QString>("selector");
  QTest::addColumn<QList<QUrl>>("opened");
  QTest::newRow("URL: and an address")
      << "URL:http://example.org/x" << QList<QUrl>{QUrl("http://example.org/x")};
  QTest::newRow("every URL: removed")
      << "URL:https://example.org/URL:y" << QList<QUrl>{QUrl("https://example.org/y")};
  QTest::newRow("no URL:") << "https://example.org/z" << QList<QUrl>{QUrl("https://example.org/z")};
  QTest::newRow("relative path") << "/docs/page" << QList<QUrl>{};
}

void TstContentView::WebLinksGoToTheWebBrowser() {
  QFETCH(QString, selector);
  QFETCH(QList<QUrl>, opened);
  TUrlRecorder urls;
  auto window = Show(MenuLine('h', {"Web", selector.toStdString(), kHost, "70"}) + ".\r\n");
  QVERIFY(window);
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(60, 10));
  QCOMPARE(urls.Urls, opened);
  QCOMPARE(window->Requests.size(), 1u);
}

void TstContentView::WheelSteps_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<QList<int>>("deltas");
  QTest::addColumn<int>("want");
  // 100 rows, 17 whole rows in view: the wheel stops at 84.
  QTest::newRow("half a notch") << 5 << QList<int>{60} << 5;
  QTest::newRow("one notch up") << 5 << QList<int>{120} << 4;
  QTest::newRow("two notches down in one event") << 5 << QList<int>{-240} << 7;
  QTest::newRow("up at the top") << 0 << QList<int>{120} << 0;
  QTest::newRow("past the end") << 80 << QList<int>{-120 * 10} << 84;
  QTest::newRow("at the end") << 84 << QList<int>{-120} << 84;
  // Back may have left the position past where the wheel stops.
  QTest::newRow("from past the end, down") << 100 << QList<int>{-120} << 84;
  QTest::newRow("from past the end, up") << 100 << QList<int>{120} << 84;
}

void TstContentView::WheelSteps() {
  QFETCH(int, start);
  QFETCH(QList<int>, deltas);
  QFETCH(int, want);
  auto window = Show(NumberedMenu(100));
  QVERIFY(window);
  QCOMPARE(window->Bar().PageSize(), 17);
  window->Bar().SetPosition(start);
  QCOMPARE(window->Bar().Position(), start);
  for (int delta : deltas) Wheel(window->View(), delta);
  QCOMPARE(window->Bar().Position(), want);
  // The handler itself, with the same deltas, agrees.
  window->Bar().SetPosition(start);
  for (int delta : deltas) window->View().pbContentsMouseWheel(delta);
  QCOMPARE(window->Bar().Position(), want);
}

void TstContentView::FineWheelStepsAddUp() {
  auto window = Show(NumberedMenu(100));
  QVERIFY(window);
  window->Bar().SetPosition(10);
  // A touchpad reports parts of a notch; whole notches of them scroll.
  Wheel(window->View(), -60);
  QCOMPARE(window->Bar().Position(), 10);
  Wheel(window->View(), -60);
  QCOMPARE(window->Bar().Position(), 11);
  Wheel(window->View(), -90);
  Wheel(window->View(), 60);  // a turn of direction drops what was gathered
  Wheel(window->View(), -90);
  QCOMPARE(window->Bar().Position(), 11);
}

void TstContentView::ExactFitHidesTheBarButTheWheelMovesOneRow() {
  auto window = Show(NumberedMenu(17));
  QVERIFY(window);
  SetClientHeight(*window, 408);
  QVERIFY(!window->Bar().isVisible());
  QCOMPARE(window->Bar().PageSize(), 17);
  QCOMPARE(window->View().width(), 945);
  Wheel(window->View(), -120);
  QCOMPARE(window->Bar().Position(), 1);
  QCoreApplication::processEvents();
  // The first row has left the view.
  QImage image = Grab(window->View());
  COMPARE_DRAWN(image.copy(kIconLeft, 0, 16, 16), IconOnWhite(TRowIcon::Document));
  QCOMPARE(InkCount(image, QRect(0, 16 * RowHeight, image.width(), RowHeight)), 0);
  Wheel(window->View(), -120);
  QCOMPARE(window->Bar().Position(), 1);
  // With a whole row to spare the wheel cannot move at all.
  SetClientHeight(*window, 432);
  Wheel(window->View(), -120);
  QCOMPARE(window->Bar().Position(), 0);
}

void TstContentView::OneRowOverShowsTheBar() {
  auto window = Show(NumberedMenu(18));
  QVERIFY(window);
  SetClientHeight(*window, 408);
  QVERIFY(window->Bar().isVisible());
  QCOMPARE(window->Bar().PageSize(), 17);
  QCOMPARE(window->Bar().Max(), 18);
  QCOMPARE(window->View().width(), 945 - 16);
  QCOMPARE(window->Bar().geometry(), QRect(1 + 945 - 16, 1, 16, 408));
  // Growing the panel until the rows fit hides it again and gives the view its strip back.
  SetClientHeight(*window, 432);
  QVERIFY(!window->Bar().isVisible());
  QCOMPARE(window->View().width(), 945);
}

void TstContentView::ScrollBarMovesTheView() {
  auto window = Show(NumberedMenu(100, '1'));
  QVERIFY(window);
  const QImage before = Grab(window->View());
  window->Bar().triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(window->Bar().Position(), 8);
  QCoreApplication::processEvents();
  const QImage after = Grab(window->View());
  // Row 8 is now where row 0 was.
  COMPARE_DRAWN(after.copy(Band(after, 0)), before.copy(Band(before, 8)));
}

void TstContentView::BackAfterScrollingRestoresThePosition() {
  site_->Set("/row/57", "A text document\r\n");
  auto window = Show(NumberedMenu(100));
  QVERIFY(window);
  for (int i = 0; i < 40; ++i) Wheel(window->View(), -120);
  QCOMPARE(window->Bar().Position(), 40);
  // Row 57 sits 17 rows below the top of the view.
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, 17 * RowHeight + 3));
  QCOMPARE(window->Requests.back().Request, std::string("/row/57"));
  QCOMPARE(window->Browser().Elements()[0].Text, std::string_view("A text document"));
  QCOMPARE(window->Bar().Position(), 0);

  QTest::mouseClick(window->findChild<QToolButton*>("sbBack"), Qt::LeftButton);
  QCOMPARE(window->Requests.back().Request, std::string());
  QCOMPARE(window->Browser().Elements().size(), 100u);
  QCOMPARE(window->Bar().Position(), 40);
  QCoreApplication::processEvents();
  const QImage image = Grab(window->View());
  // Row 40 is a text row at the top again: the document icon in the first band.
  COMPARE_DRAWN(image.copy(kIconLeft, 0, 16, 16), IconOnWhite(TRowIcon::Document));
}

void TstContentView::BackToAShorterMenuStopsAtItsEnd() {
  site_->Set("/row/60", "A text document\r\n");
  auto window = Show(NumberedMenu(100));
  QVERIFY(window);
  window->Bar().SetPosition(60);
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, 5));
  QCOMPARE(window->Requests.back().Request, std::string("/row/60"));
  site_->Set("", NumberedMenu(30));
  QTest::mouseClick(window->findChild<QToolButton*>("sbBack"), Qt::LeftButton);
  QCOMPARE(window->Browser().Elements().size(), 30u);
  // Back may put the last row at the top, past where the user's own scrolling stops.
  QCOMPARE(window->Bar().Position(), 30);
}

namespace {

// The width of `count` characters in the view's fixed-width font.
int Columns(TContentView& view, int count) {
  return QFontMetrics(view.font()).horizontalAdvance(QString(count, u'a'));
}

// What a copy put on the clipboard, as bytes.
QByteArray ClipboardBytes() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data ? data->data("text/plain") : QByteArray();
}

// A point just right of the boundary before character `column` of row `row` (counted from the
// top of the view), in the view's fixed-width font.
QPoint CharPoint(TContentView& view, int row, int column) {
  return QPoint(kTextLeft + Columns(view, column) + 1, row * RowHeight + RowHeight / 2);
}

// The left button pressed at `from`, moved through `through` and released at the last point.
void Drag(QWidget& widget, QPoint from, const QList<QPoint>& through,
          Qt::KeyboardModifiers modifiers = {}) {
  QTest::mousePress(&widget, Qt::LeftButton, modifiers, from);
  for (const QPoint& point : through) {
    QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton,
                     Qt::LeftButton, modifiers);
    QApplication::sendEvent(&widget, &move);
  }
  QTest::mouseRelease(&widget, Qt::LeftButton, modifiers,
                      through.isEmpty() ? from : through.back());
}

// A window showing the text document `text`, reached through a menu row.
std::unique_ptr<TTestMain> ShowText(TSite& site, std::unique_ptr<TTestMain> window,
                                    const std::string& text) {
  site.Set("/doc", text);
  if (!window) return nullptr;
  QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(60, 5));
  if (window->Browser().CurrentSelector() != "/doc") return nullptr;
  return window;
}

const std::string kDocMenu = MenuLine('0', {"Doc", "/doc"}) + ".\r\n";
// A line of 100 bytes with a TAB, wrapped after 80: row 0 shows 40 a, eight spaces for the TAB,
// "TAB" and 36 b; row 1 "CUTHERE" and 13 c. Then a short line.
const std::string kWrapped = std::string(40, 'a') + "\tTAB" + std::string(36, 'b') + "CUTHERE" +
                             std::string(13, 'c') + "\r\nsecond line\r\n";

}  // namespace

void TstContentView::DragSelectsAcrossWrappedRowsAndCopiesTheLine() {
  auto window = ShowText(*site_, Show(kDocMenu), kWrapped);
  QVERIFY(window);
  TContentView& view = window->View();
  QCOMPARE(view.Rows().size(), 4u);
  Drag(view, CharPoint(view, 0, 38), {CharPoint(view, 0, 60), CharPoint(view, 1, 5)});
  const TTextSelection selection = view.Selection();
  QCOMPARE(selection.Start, (TTextPoint{0, 38}));
  QCOMPARE(selection.End, (TTextPoint{1, 5}));
  QVERIFY(view.hasFocus());
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QTRY_COMPARE(ClipboardBytes(), "aa\tTAB" + QByteArray(36, 'b') + "CUTHE");
  // Pasted in the program itself, it reads as the same text.
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QString::fromUtf8("aa\tTAB" + QByteArray(36, 'b') + "CUTHE"));
  // Through the end of the line: joined, ended by one line feed, the TAB a TAB again.
  Drag(view, CharPoint(view, 0, 0), {CharPoint(view, 2, 3)});
  QTest::keyClick(&view, Qt::Key_Insert, Qt::ControlModifier);
  QTRY_COMPARE(ClipboardBytes(), QByteArray(40, 'a') + "\tTAB" + QByteArray(36, 'b') + "CUTHERE" +
                                     QByteArray(13, 'c') + "\nsec");
  QCOMPARE(window->Requests.size(), 2u);
}

void TstContentView::SelectionIsDrawnInTheHighlightColoursOverTheRows() {
  auto window = ShowText(*site_, Show(kDocMenu), kWrapped);
  QVERIFY(window);
  TContentView& view = window->View();
  const QImage before = Grab(view);
  view.MakeSelection({0, 10}, {1, 4});
  const QImage after = Grab(view);
  const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
  const QColor highlightedText = view.palette().color(QPalette::Active, QPalette::HighlightedText);
  // Rows the selection does not reach look exactly as before.
  COMPARE_DRAWN(after.copy(Band(after, 2)), before.copy(Band(before, 2)));
  // Left of the selection on its first row, and right of it on its last, as before.
  const QRect unselected0(0, 0, kTextLeft + Columns(view, 10) - 1, RowHeight);
  COMPARE_DRAWN(after.copy(unselected0), before.copy(unselected0));
  const QRect unselected1(kTextLeft + Columns(view, 4) + 1, RowHeight,
                          after.width() - kTextLeft - Columns(view, 4) - 1, RowHeight);
  COMPARE_DRAWN(after.copy(unselected1), before.copy(unselected1));
  // The selected characters: the highlight's ground, with text in the highlighted text's colour
  // and none in the rows' grey.
  const QRect selected0(kTextLeft + Columns(view, 10) + 1, 0, Columns(view, 60), RowHeight);
  int ground = 0, light = 0, grey = 0;
  for (int y = selected0.top(); y <= selected0.bottom(); ++y)
    for (int x = selected0.left(); x <= selected0.right(); ++x) {
      const QRgb pixel = after.pixel(x, y);
      ground += pixel == highlight.rgb();
      light += qGray(pixel) > qGray(highlight.rgb()) + 40;
      grey += qGray(pixel) < qGray(highlight.rgb()) - 20;
    }
  QVERIFY2(ground > selected0.width() * RowHeight / 2, qPrintable(QString::number(ground)));
  QVERIFY2(light > 20, qPrintable(QString::number(light)));
  QCOMPARE(grey, 0);
  QVERIFY(qGray(highlightedText.rgb()) > qGray(highlight.rgb()) + 40);
  // Row 1 is selected up to its fifth character.
  QCOMPARE(QColor(after.pixel(kTextLeft + Columns(view, 3), RowHeight + 2)), highlight);
  QVERIFY(QColor(after.pixel(kTextLeft + Columns(view, 6), RowHeight + 2)) != highlight);
}

void TstContentView::ClicksSelectWordsRowsAndExtend_data() {
  QTest::addColumn<QString>("clicks");
  QTest::addColumn<QByteArray>("copied");
  // On the info row "alpha beta_2 gamma!" (row 1; row 0 is a menu row).
  QTest::newRow("double click: a word") << "double 8" << QByteArray("beta_2");
  QTest::newRow("double click: a sign alone") << "double 18" << QByteArray("!");
  QTest::newRow("double click: the blanks between") << "double 5" << QByteArray(" ");
  QTest::newRow("triple click: the row and its end")
      << "triple 8" << QByteArray("alpha beta_2 gamma!\n");
  QTest::newRow("shift click extends from the press")
      << "press 2 shift 14" << QByteArray("pha beta_2 g");
  QTest::newRow("a click elsewhere clears") << "double 8 press 3" << QByteArray("before");
}

void TstContentView::ClicksSelectWordsRowsAndExtend() {
  QFETCH(QString, clicks);
  QFETCH(QByteArray, copied);
  auto window = Show(MenuLine('1', {"Menu", "/menu"}) + MenuLine('i', {"alpha beta_2 gamma!"}) +
                     MenuLine('i', {"next"}) + ".\r\n");
  QVERIFY(window);
  TContentView& view = window->View();
  const QStringList words = clicks.split(' ');
  for (int i = 0; i < words.size(); i += 2) {
    const QPoint at = CharPoint(view, 1, words[i + 1].toInt());
    if (words[i] == "double") {
      QTest::mouseDClick(&view, Qt::LeftButton, {}, at);
    } else if (words[i] == "triple") {
      QTest::mouseDClick(&view, Qt::LeftButton, {}, at);
      QTest::mouseClick(&view, Qt::LeftButton, {}, at);
    } else {
      QTest::mouseClick(&view, Qt::LeftButton,
                        words[i] == "shift" ? Qt::ShiftModifier : Qt::NoModifier, at);
    }
  }
  QGuiApplication::clipboard()->setText("before");
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  // Without a selection the current row's text is copied, as ever: here the clicked row's.
  QTRY_COMPARE(ClipboardBytes(), copied == "before" ? QByteArray("alpha beta_2 gamma!") : copied);
  QCOMPARE(window->Requests.size(), 1u);
}

void TstContentView::APressOnARowThatLeadsSomewhereFollowsIt() {
  site_->Set("/row/2", "A text document\r\n");
  auto window = Show(MenuLine('i', {"words"}) + MenuLine('i', {"more words"}) +
                     MenuLine('0', {"Doc", "/row/2"}) + ".\r\n");
  QVERIFY(window);
  TContentView& view = window->View();
  // A drag from an info row onto the text row selects and follows nothing.
  Drag(view, CharPoint(view, 0, 1), {CharPoint(view, 2, 2)});
  QCOMPARE(view.Selection().End, (TTextPoint{2, 2}));
  QCOMPARE(window->Requests.size(), 1u);
  // A press on the text row follows it at once, before any release, and the new page has no
  // selection.
  QTest::mousePress(&view, Qt::LeftButton, {}, CharPoint(view, 2, 1));
  QCOMPARE(window->Requests.size(), 2u);
  QCOMPARE(window->Requests.back().Request, std::string("/row/2"));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, CharPoint(view, 2, 1));
  QVERIFY(view.Selection().Empty());
}

void TstContentView::DragPastTheEdgeScrollsAMillionRowPage() {
  std::string menu;
  menu.reserve(12'000'000);
  for (int i = 0; i < 1'000'000; ++i) menu += "iLine " + std::to_string(i) + "\r\n";
  auto window = Show(menu + ".\r\n");
  QVERIFY(window);
  TContentView& view = window->View();
  QCOMPARE(view.Rows().size(), 1'000'000u);
  window->Bar().SetPosition(500'000);
  QTest::mousePress(&view, Qt::LeftButton, {}, CharPoint(view, 2, 2));
  // Held 30 pixels below the view: it scrolls on its own, and the selection follows.
  const QPoint below(100, view.height() + 30);
  QMouseEvent move(QEvent::MouseMove, below, view.mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                   {});
  QApplication::sendEvent(&view, &move);
  QTRY_VERIFY(window->Bar().Position() >= 500'010);
  const int64_t bottom = view.RowAt(view.height() - 1);
  QVERIFY(view.Selection().End.Row >= bottom - 1);
  QCOMPARE(view.Selection().Start, (TTextPoint{500'002, 2}));
  // Released, it stops.
  QTest::mouseRelease(&view, Qt::LeftButton, {}, below);
  const int64_t stopped = window->Bar().Position();
  QTest::qWait(200);
  QCOMPARE(window->Bar().Position(), stopped);
  // Above the view it goes back up.
  QTest::mousePress(&view, Qt::LeftButton, {}, CharPoint(view, 0, 2));
  const QPoint above(100, -30);
  QMouseEvent up(QEvent::MouseMove, above, view.mapToGlobal(above), Qt::NoButton, Qt::LeftButton,
                 {});
  QApplication::sendEvent(&view, &up);
  QTRY_VERIFY(window->Bar().Position() <= stopped - 10);
  QTest::mouseRelease(&view, Qt::LeftButton, {}, above);
  QCOMPARE(view.Selection().Start.Row, window->Bar().Position());
}

void TstContentView::ShiftKeysSelectWholeRows_data() {
  QTest::addColumn<int>("current");
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");  // -1: no selection
  QTest::newRow("shift down") << 5 << QStringList{"S+Down"} << 5 << 6;
  QTest::newRow("shift down twice, up once")
      << 5 << QStringList{"S+Down", "S+Down", "S+Up"} << 5 << 6;
  QTest::newRow("shift up across the start")
      << 5 << QStringList{"S+Down", "S+Up", "S+Up"} << 4 << 5;
  QTest::newRow("shift page down") << 0 << QStringList{"S+PgDown"} << 0 << 17;
  QTest::newRow("shift home") << 30 << QStringList{"S+Home"} << 0 << 30;
  QTest::newRow("shift end") << 90 << QStringList{"S+End"} << 90 << 99;
  QTest::newRow("a plain key leaves it, the next shift starts anew")
      << 5 << QStringList{"S+Down", "Down", "Esc", "S+Down"} << 7 << 8;
}

void TstContentView::ShiftKeysSelectWholeRows() {
  QFETCH(int, current);
  QFETCH(QStringList, keys);
  QFETCH(int, first);
  QFETCH(int, last);
  auto window = Show(NumberedMenu(100, 'i'));
  QVERIFY(window);
  TContentView& view = window->View();
  view.setFocus();
  QTRY_VERIFY(view.hasFocus());
  view.SetCurrentRow(current);
  const std::map<QString, Qt::Key> names = {{"Down", Qt::Key_Down},       {"Up", Qt::Key_Up},
                                            {"PgDown", Qt::Key_PageDown}, {"Home", Qt::Key_Home},
                                            {"End", Qt::Key_End},         {"Esc", Qt::Key_Escape}};
  for (const QString& key : keys) {
    const bool shift = key.startsWith("S+");
    QTest::keyClick(&view, names.at(shift ? key.mid(2) : key),
                    shift ? Qt::ShiftModifier : Qt::NoModifier);
  }
  QCOMPARE(view.Selection().Start, (TTextPoint{first, 0}));
  QCOMPARE(view.Selection().End, (TTextPoint{last + 1, 0}));
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QByteArray rows;
  for (int i = first; i <= last; ++i) rows += "Row " + QByteArray::number(i) + "\n";
  QTRY_COMPARE(ClipboardBytes(), rows);
}

void TstContentView::SelectAllAndEscape() {
  auto window = Show(MenuLine('i', {"one"}) + "\r\n" + MenuLine('1', {"two", "/two"}) + ".\r\n");
  QVERIFY(window);
  TContentView& view = window->View();
  // In the address field Ctrl+A selects the field's text, and the page keeps none.
  window->Address().setFocus();
  QTest::keyClick(&window->Address(), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(window->Address().selectedText(), window->Address().text());
  QVERIFY(view.Selection().Empty());
  view.setFocus();
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(view.Selection().Start, (TTextPoint{0, 0}));
  QCOMPARE(view.Selection().End, (TTextPoint{3, 0}));
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QTRY_COMPARE(ClipboardBytes(), QByteArray("one\n\ntwo\n"));
  // The blank row's band shows the selected line end.
  const QImage image = Grab(view);
  const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
  QCOMPARE(QColor(image.pixel(kTextLeft + 1, RowHeight + RowHeight / 2)), highlight);
  QTest::keyClick(&view, Qt::Key_Escape);
  QVERIFY(view.Selection().Empty());
  QCOMPARE(InkCount(Grab(view), Band(image, 1)), 0);
}

void TstContentView::CopyGivesTheAnswersText_data() {
  QTest::addColumn<QByteArray>("document");
  QTest::addColumn<QByteArray>("copied");
  QTest::newRow("CR LF lines") << QByteArray("one\r\ntwo\r\n") << QByteArray("one\ntwo\n");
  QTest::newRow("TABs") << QByteArray("\tindented\r\na\tb\r\n") << QByteArray("\tindented\na\tb\n");
  QTest::newRow("wrapped and joined") << QByteArray(170, 'w') + "\r\n"
                                      << QByteArray(170, 'w') + "\n";
  QTest::newRow("a character the wrap cut") << QByteArray(79, 'a') + "\xE2\x82\xAC!\n"
                                            << QByteArray(79, 'a') + "\xE2\x82\xAC!\n";
  QTest::newRow("bytes that are not UTF-8")
      << QByteArray("bad \xFF\xFE byte\n") << QByteArray("bad \xEF\xBF\xBD\xEF\xBF\xBD byte\n");
  QTest::newRow("dots and the end line")
      << QByteArray("..dot\r\n.\r\nafter\r\n") << QByteArray(".dot\n");
}

void TstContentView::CopyGivesTheAnswersText() {
  QFETCH(QByteArray, document);
  QFETCH(QByteArray, copied);
  auto window = ShowText(*site_, Show(kDocMenu), document.toStdString());
  QVERIFY(window);
  TContentView& view = window->View();
  view.setFocus();
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QTRY_COMPARE(ClipboardBytes(), copied);
  qInfo().noquote() << "copied:" << ClipboardBytes().toHex(' ');
}

void TstContentView::ALargeCopyIsWrittenBetweenOtherEvents() {
  std::string document;
  for (int i = 0; i < 200'000; ++i) document += "line\t" + std::to_string(i) + "\r\n";
  auto window = ShowText(*site_, Show(kDocMenu), document);
  QVERIFY(window);
  TContentView& view = window->View();
  TPageCopy& copy = window->PageCopy();
  copy.SetSlice(1000, 0);
  QGuiApplication::clipboard()->setText("before");
  view.setFocus();
  view.SelectAll();
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QVERIFY(copy.Busy());
  // Other events are handled while the text is written: a timer fires before it is done.
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = fired || copy.Busy(); });
  QTRY_VERIFY(!copy.Busy());
  QVERIFY(fired);
  QByteArray want = QByteArray::fromStdString(document);
  want.replace("\r\n", "\n");
  QCOMPARE(ClipboardBytes().size(), want.size());
  QVERIFY(ClipboardBytes() == want);
  // A new page while a copy is written: the copy is dropped, the clipboard keeps what it had.
  copy.SetSlice(1, 0);
  QGuiApplication::clipboard()->setText("kept");
  view.MakeSelection({0, 0}, {100'000, 0});
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QVERIFY(copy.Busy());
  window->Browser().GoBack();
  QTRY_VERIFY(!copy.Busy());
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
}

void TstContentView::ClosingTheFindBarLeavesTheMatchSelected() {
  auto window = Show(MenuLine('i', {"first"}) + MenuLine('i', {"a needle here"}) + ".\r\n");
  QVERIFY(window);
  TFindBar& bar = window->FindBar();
  bar.Open();
  QTest::keyClicks(&bar.Field(), "needle");
  QTRY_COMPARE(bar.CountText(), QString("1 of 1"));
  QTest::keyClick(&bar.Field(), Qt::Key_Escape);
  TContentView& view = window->View();
  QVERIFY(view.hasFocus());
  QCOMPARE(view.Selection().Start, (TTextPoint{1, 2}));
  QCOMPARE(view.Selection().End, (TTextPoint{1, 8}));
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QTRY_COMPARE(ClipboardBytes(), QByteArray("needle"));
  // A second Esc clears it.
  QTest::keyClick(&view, Qt::Key_Escape);
  QVERIFY(view.Selection().Empty());
}

void TstContentView::ReadersSeeTheSelection() {
  auto window = Show(MenuLine('i', {"zero"}) + MenuLine('i', {"one \xC3\xA9t\xC3\xA9"}) +
                     MenuLine('i', {"two"}) + MenuLine('i', {"three"}) + ".\r\n");
  QVERIFY(window);
  TContentView& view = window->View();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
  QVERIFY(list);
  // From the "t" of row 1 ("one été": bytes 4 and 5 are one character) to byte 2 of row 2.
  view.MakeSelection({1, 6}, {2, 2});
  struct TRowSeen {
    bool Selected;
    int Start, End, Count;
  };
  const TRowSeen want[] = {{false, 0, 0, 0}, {true, 5, 7, 1}, {true, 0, 2, 1}, {false, 0, 0, 0}};
  for (int row = 0; row < 4; ++row) {
    QAccessibleInterface* item = list->child(row);
    QVERIFY(item);
    QAccessibleTextInterface* text = item->textInterface();
    QVERIFY(text);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    // The current row is the list's selected row as well.
    QCOMPARE(bool(item->state().selected), want[row].Selected || view.CurrentRow() == row);
    QCOMPARE(text->selectionCount(), want[row].Count);
    QCOMPARE(start, want[row].Start);
    QCOMPARE(end, want[row].End);
  }
  QCOMPARE(list->child(2)->textInterface()->cursorPosition(), 2);
  // A reader selects part of row 3, and that is the page's selection.
  list->child(3)->textInterface()->setSelection(0, 1, 4);
  QCOMPARE(view.Selection().Start, (TTextPoint{3, 1}));
  QCOMPARE(view.Selection().End, (TTextPoint{3, 4}));
}

QTEST_MAIN(TstContentView)
#include "tst_content_view.moc"
