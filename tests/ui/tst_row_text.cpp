// Cutting row text to what can show: on character boundaries, wide enough, and bounded.
#include <QFont>
#include <QFontMetrics>
#include <QTest>
#include <string>

#include "ui/row_text.h"

class TstRowText : public QObject {
  Q_OBJECT

 private slots:
  void Utf8Advance_data();
  void Utf8Advance();
  void ShowablePrefix_data();
  void ShowablePrefix();
};

void TstRowText::Utf8Advance_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("end");
  QTest::newRow("ascii") << QByteArray("abcdef") << 1 << 3 << 4;
  QTest::newRow("two-byte characters") << QByteArray("\xC3\xA9\xC3\xA9x") << 0 << 2 << 4;
  QTest::newRow("three-byte character") << QByteArray("\xE6\x97\xA5z") << 0 << 1 << 3;
  QTest::newRow("four-byte character") << QByteArray("\xF0\x9F\x90\xB9!") << 0 << 1 << 4;
  QTest::newRow("mixed") << QByteArray("a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x90\xB9") << 0 << 3 << 6;
  QTest::newRow("past the end") << QByteArray("ab") << 0 << 5 << 2;
  QTest::newRow("cut sequence at the end") << QByteArray("a\xE6\x97") << 1 << 1 << 3;
  // A run of stray continuation bytes is not swallowed whole.
  QTest::newRow("stray continuation bytes")
      << QByteArray("\x80\x80\x80\x80\x80\x80") << 0 << 1 << 4;
  QTest::newRow("nothing asked") << QByteArray("abc") << 2 << 0 << 2;
}

void TstRowText::Utf8Advance() {
  QFETCH(QByteArray, text);
  QFETCH(int, from);
  QFETCH(int, count);
  QFETCH(int, end);
  const std::string bytes(text.constData(), static_cast<size_t>(text.size()));
  QCOMPARE(::Utf8Advance(bytes, static_cast<size_t>(from), static_cast<size_t>(count)),
           static_cast<size_t>(end));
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
  QFont font("Fira Code Light");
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

QTEST_MAIN(TstRowText)
#include "tst_row_text.moc"
