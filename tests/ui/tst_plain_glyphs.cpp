// Each character of the server's text is drawn with its own glyph: the page font joins no pairs
// into ligatures, so "=>" is drawn as "=" followed by ">".
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "model/gopher_menu.h"
#include "ui/address_edit.h"
#include "ui/content_view.h"
#include "ui/find_bar.h"
#include "ui/row_scroll_bar.h"

using namespace tolvane::model;

namespace {

constexpr int kTextLeft = 50;

// Rows "=>", "=" and " >" drawn by a view in `font`; counts the pixels where the first row
// differs from the darker of the other two, over the width of two characters.
int PairDiffersFromSingles(const QFont& font) {
  const TElementList rows = ParseGopherCode("i=>\tx\th\t1\r\ni=\tx\th\t1\r\ni >\tx\th\t1");
  TRowScrollBar bar;
  bar.SetMax(static_cast<int64_t>(rows.size()));
  TContentView view(rows, bar);
  view.setFont(font);
  view.resize(400, 3 * RowHeight);
  QImage image(view.size(), QImage::Format_RGB32);
  view.render(&image);
  const int width = 2 * QFontMetrics(font).horizontalAdvance(QChar('=')) + 4;
  int differing = 0;
  for (int y = 0; y < RowHeight; ++y) {
    for (int x = kTextLeft - 2; x < kTextLeft + width; ++x) {
      const QColor pair = image.pixelColor(x, y);
      const QColor first = image.pixelColor(x, y + RowHeight);
      const QColor second = image.pixelColor(x, y + 2 * RowHeight);
      const int single = std::min(first.lightness(), second.lightness());
      if (std::abs(pair.lightness() - single) > 48) ++differing;
    }
  }
  return differing;
}

}  // namespace

class TstPlainGlyphs : public QObject {
  Q_OBJECT

 private slots:
  void ArrowIsTwoCharacters();
  void TextFieldsShapeNothing();
};

void TstPlainGlyphs::ArrowIsTwoCharacters() {
  const TElementList none;
  TRowScrollBar bar;
  const QFont page = TContentView(none, bar).font();
  QVERIFY(page.styleStrategy() & QFont::PreferNoShaping);
  QCOMPARE(PairDiffersFromSingles(page), 0);

  // The same font with shaping on joins the pair: the comparison above can tell.
  QFont shaped = page;
  shaped.setStyleStrategy(QFont::PreferDefault);
  if (PairDiffersFromSingles(shaped) == 0) QSKIP("this copy of the page font has no ligatures");
}

void TstPlainGlyphs::TextFieldsShapeNothing() {
  TAddressEdit address("gopher://home/");
  QVERIFY(address.font().styleStrategy() & QFont::PreferNoShaping);
  const TElementList none;
  TRowScrollBar bar;
  TContentView view(none, bar);
  TFindBar find(view);
  QVERIFY(find.Field().font().styleStrategy() & QFont::PreferNoShaping);
}

QTEST_MAIN(TstPlainGlyphs)
#include "tst_plain_glyphs.moc"
