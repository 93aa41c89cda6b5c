// The toolbar's glyphs take the palette's colour for button text: under the standard light
// palette they are the very pixels the plain SVG icons gave, under a dark one they are light.
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QToolButton>

#include "tests/ui/snapshot_print.h"
#include "ui/resources.h"
#include "ui/toolbar.h"

namespace {

struct TGlyph {
  const char* Button;
  const char* Path;
};
constexpr TGlyph kGlyphs[] = {{"sbBack", ":/icons/glyph_back.svg"},
                              {"sbReload", ":/icons/glyph_reload.svg"},
                              {"sbHome", ":/icons/glyph_home.svg"},
                              {"sbGo", ":/icons/glyph_go.svg"}};
constexpr QSize kGlyphSize(28, 28);

QImage Image(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

QPalette DarkPalette() {
  QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24));
  dark.setColor(QPalette::All, QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
  dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
  return dark;
}

int CountColour(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
  return count;
}

// The pixels of the glyph's plain SVG icon that are fully covered.
int SolidPixels(const char* path) {
  const QImage plain = Image(QIcon(path).pixmap(kGlyphSize, 1.0));
  int count = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) count += qAlpha(plain.pixel(x, y)) == 255;
  return count;
}

}  // namespace

class TstToolbarGlyphs : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InitResources(); }
  void cleanup() { QApplication::setPalette(QPalette()); }
  void LightPaletteKeepsThePlainIconsPixels();
  void GlyphsFollowAPaletteChange();
  void DisabledGlyphsTakeTheDisabledColour();
};

void TstToolbarGlyphs::LightPaletteKeepsThePlainIconsPixels() {
  TToolbar bar("gopher://example.org/");
  bar.resize(950, TToolbar::kHeight);
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  const QImage coloured = bar.grab().toImage();
  // The same toolbar with the icons as they were made before they took a colour.
  for (const TGlyph& glyph : kGlyphs) {
    auto* button = bar.findChild<QToolButton*>(glyph.Button);
    QVERIFY(button);
    for (qreal ratio : {1.0, 2.0})
      COMPARE_DRAWN(Image(button->icon().pixmap(kGlyphSize, ratio)),
                    Image(QIcon(glyph.Path).pixmap(kGlyphSize, ratio)));
    button->setIcon(QIcon(glyph.Path));
  }
  COMPARE_DRAWN(bar.grab().toImage(), coloured);
}

void TstToolbarGlyphs::GlyphsFollowAPaletteChange() {
  TToolbar bar("gopher://example.org/");
  bar.resize(950, TToolbar::kHeight);
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  const QPalette dark = DarkPalette();
  // As a desktop switching to a dark theme does.
  QApplication::setPalette(dark);
  const QRgb text = dark.color(QPalette::Active, QPalette::ButtonText).rgb();
  // The change reaches the widgets through the event loop.
  QTRY_COMPARE(bar.palette().color(QPalette::ButtonText), QColor(text));
  for (const TGlyph& glyph : kGlyphs) {
    auto* button = bar.findChild<QToolButton*>(glyph.Button);
    QVERIFY(button);
    const QImage plain = Image(QIcon(glyph.Path).pixmap(kGlyphSize, 1.0));
    const QImage icon = Image(button->icon().pixmap(kGlyphSize, 1.0));
    QCOMPARE(icon.size(), plain.size());
    // The same coverage, in the light colour.
    for (int y = 0; y < icon.height(); ++y) {
      for (int x = 0; x < icon.width(); ++x) {
        QCOMPARE(qAlpha(icon.pixel(x, y)), qAlpha(plain.pixel(x, y)));
        if (qAlpha(plain.pixel(x, y)) == 255) QCOMPARE(icon.pixel(x, y), text);
      }
    }
    // And so on the screen: at least every fully covered pixel of the glyph is drawn light.
    QVERIFY2(CountColour(button->grab().toImage().convertToFormat(QImage::Format_ARGB32), text) >=
                 SolidPixels(glyph.Path),
             glyph.Button);
  }
}

void TstToolbarGlyphs::DisabledGlyphsTakeTheDisabledColour() {
  const QPalette dark = DarkPalette();
  QApplication::setPalette(dark);
  TToolbar bar("gopher://example.org/");
  bar.resize(950, TToolbar::kHeight);
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  const QRgb text = dark.color(QPalette::Active, QPalette::ButtonText).rgb();
  const QRgb disabled = dark.color(QPalette::Disabled, QPalette::ButtonText).rgb();
  for (const TGlyph& glyph : kGlyphs) {
    auto* button = bar.findChild<QToolButton*>(glyph.Button);
    QVERIFY(button);
    button->setEnabled(false);
    const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(CountColour(drawn, disabled) >= SolidPixels(glyph.Path), glyph.Button);
    QCOMPARE(CountColour(drawn, text), 0);
  }
}

QTEST_MAIN(TstToolbarGlyphs)
#include "tst_toolbar_glyphs.moc"
