// Cutting row text to what can show: on character boundaries as Qt draws them, wide enough, and
// bounded.
#include <QFont>
#include <QFontMetrics>
#include <QTest>
#include <string>

#include "model/utf8.h"
#include "ui/fixed_font.h"
#include "ui/row_text.h"

class TstRowText : public QObject {
  Q_OBJECT

 private slots:
  void StepsAreTheCharactersQtDraws_data();
  void StepsAreTheCharactersQtDraws();
  void ShowablePrefix_data();
  void ShowablePrefix();
  void MarkFloodsAndInvisibleTextAreCut_data();
  void MarkFloodsAndInvisibleTextAreCut();
};

void TstRowText::StepsAreTheCharactersQtDraws_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("ascii") << QByteArray("abcdef");
  QTest::newRow("every length") << QByteArray("a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x90\xB9");
  QTest::newRow("stray continuation bytes") << QByteArray("\x80\x80\x80\x80\x80\x80");
  QTest::newRow("cut sequences") << QByteArray("a\xE6\x97z\xF0\x9F\x98");
  QTest::newRow("overlong forms") << QByteArray("\xC0\x80\xE0\x8C\x81\xF0\x82\x80\xAE");
  QTest::newRow("surrogate and beyond U+10FFFF") << QByteArray("\xED\xA0\x80\xF4\x90\x80\x80");
  QTest::newRow("bytes no sequence starts with") << QByteArray("\xFF\xFE\xF5\xC1\xBF");
  QTest::newRow("a sequence broken by another") << QByteArray("\xE2\x80\xC3\xA9");
}

// The bounds on characters and marks count what Qt draws: each step of the core's one rule is
// one character of Qt's decoding, the replacement character included.
void TstRowText::StepsAreTheCharactersQtDraws() {
  QFETCH(QByteArray, text);
  const std::string bytes(text.constData(), static_cast<size_t>(text.size()));
  const QList<uint> drawn = QString::fromUtf8(text).toUcs4();
  qsizetype steps = 0;
  for (size_t i = 0; i < bytes.size(); ++steps) {
    char32_t c;
    i += tolvane::model::Utf8Step(std::string_view(bytes).substr(i), c);
    QVERIFY2(steps < drawn.size(), qPrintable(QString::number(steps)));
    QCOMPARE(static_cast<uint>(c), drawn[steps]);
  }
  QCOMPARE(steps, drawn.size());
}

void TstRowText::ShowablePrefix_data() {
  QTest::addColumn<QByteArray>("unit");
  QTest::addColumn<int>("repeat");
  QTest::addColumn<int>("width");
  QTest::addColumn<bool>("whole");
  QTest::newRow("short text stays whole") << QByteArray("Hello & welcome") << 1 << 900 << true;
  QTest::newRow("ten megabytes of letters") << QByteArray("W") << 10 << 900 << false;
  QTest::newRow("multibyte letters") << QByteArray("\xC3\xA9\xE6\x97\xA5") << 4 << 900 << false;
  QTest::newRow("emoji") << QByteArray("\xF0\x9F\x90\xB9") << 4 << 900 << false;
  // Zero-width marks give no width at all; the cut still comes, at a bounded length.
  QTest::newRow("combining marks") << QByteArray("\xCC\x81") << 5 << 900 << false;
  QTest::newRow("invalid bytes") << QByteArray("\xFF\x80") << 5 << 900 << false;
}

void TstRowText::ShowablePrefix() {
  QFETCH(QByteArray, unit);
  QFETCH(int, repeat);
  QFETCH(int, width);
  QFETCH(bool, whole);
  // `repeat` counts megabytes, except for the short text.
  std::string text;
  if (whole) {
    text = unit.toStdString();
  } else {
    const size_t target = static_cast<size_t>(repeat) * 1024 * 1024;
    text.reserve(target + static_cast<size_t>(unit.size()));
    while (text.size() < target) text.append(unit.constData(), static_cast<size_t>(unit.size()));
  }
  QFont font(kPageFontFamily);
  font.setPixelSize(16);
  const QFontMetrics metrics(font);

  const std::string_view shown = ::ShowablePrefix(text, metrics, width);
  QCOMPARE(shown.data(), text.data());
  if (whole) {
    QCOMPARE(shown.size(), text.size());
    return;
  }
  QVERIFY2(shown.size() <= 64 * 1024, qPrintable(QString::number(shown.size())));
  // Never inside a character: the next byte starts one.
  QVERIFY((static_cast<unsigned char>(text[shown.size()]) & 0xC0) != 0x80 ||
          unit.startsWith('\xFF'));
  const QString drawn = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
  if (!unit.startsWith('\xFF')) QVERIFY(!drawn.contains(QChar::ReplacementCharacter));
  // Enough to fill the width, unless the characters have no width.
  if (!unit.startsWith('\xCC')) QVERIFY(metrics.horizontalAdvance(drawn) >= width);
}

namespace {

std::string Times(const std::string& unit, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

}  // namespace

void TstRowText::MarkFloodsAndInvisibleTextAreCut_data() {
  QTest::addColumn<QByteArray>("text");
  // The bytes shown; -1: as many as fill the width, or -2: any number up to atMost.
  QTest::addColumn<int>("shown");
  // At most this many bytes, whatever else.
  QTest::addColumn<int>("atMost");
  const std::string acute = "\xcc\x81";          // U+0301, non-spacing
  const std::string visarga = "\xe0\xa4\x83";    // U+0903, spacing combining
  const std::string circle = "\xe2\x83\x9d";     // U+20DD, enclosing
  const std::string zeroWidth = "\xe2\x80\x8b";  // U+200B, no mark, no width
  auto row = [](const char* name, const std::string& text, int shown, int atMost) {
    QTest::newRow(name) << QByteArray(text.data(), static_cast<qsizetype>(text.size())) << shown
                        << atMost;
  };
  row("thirty marks stay", std::string("a").append(Times(acute, 30)) + "b", 1 + 60 + 1, 62);
  row("the 31st mark ends the text", std::string("a").append(Times(acute, 40)) + "bcd", 1 + 60, 61);
  row("marks of every kind count",
      std::string("a").append(Times(visarga, 20)) + Times(circle, 20) + "b", 1 + 30 * 3, 91);
  row("a flood from the first byte", Times(acute, 1000), 60, 60);
  // Pieces are measured 256 characters at a time; the run is counted across them.
  row("run across a piece boundary", Times(zeroWidth, 250) + Times(acute, 40), 250 * 3 + 60,
      250 * 3 + 60);
  row("letters between runs reset the count", Times(std::string("a").append(Times(acute, 20)), 500),
      -1, 2048 * 2);
  row("zero-width spaces", Times(zeroWidth, 100000), -2, 2048 * 3);
  row("NUL bytes", std::string(1 << 20, '\0'), -2, 2048);
}

void TstRowText::MarkFloodsAndInvisibleTextAreCut() {
  QFETCH(QByteArray, text);
  QFETCH(int, shown);
  QFETCH(int, atMost);
  const std::string bytes(text.constData(), static_cast<size_t>(text.size()));
  QFont font(kPageFontFamily);
  font.setPixelSize(16);
  const QFontMetrics metrics(font);
  const std::string_view cut = ::ShowablePrefix(bytes, metrics, 900);
  QVERIFY2(static_cast<int>(cut.size()) <= atMost, qPrintable(QString::number(cut.size())));
  if (shown >= 0) QCOMPARE(static_cast<int>(cut.size()), shown);
  if (shown == -1)
    QVERIFY(metrics.horizontalAdvance(
                QString::fromUtf8(cut.data(), static_cast<qsizetype>(cut.size()))) >= 900);
}

QTEST_MAIN(TstRowText)
#include "tst_row_text.moc"
