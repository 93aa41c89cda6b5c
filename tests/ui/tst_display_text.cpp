// How a text that the user did not write is shown in boxes, bars and tooltips: printable, left to
// right, and never longer than asked, whatever bytes and length it comes with.
#include <QTest>
#include <string>

#include "ui/display_text.h"

namespace {

// Each rejected byte or character turns into one U+FFFD replacement character, as every row below
// expects.
const QString kStand = QString(QChar(0xFFFD));
// The ellipsis U+2026 marks a cut and counts as one of the allowed characters.
const QString kCut = QString(QChar(0x2026));

}  // namespace

// Qt Test runs each slot once per row that the _data slot of the same name adds.
class TstDisplayText : public QObject {
  Q_OBJECT

 private slots:
  void CleansAndCuts_data();
  void CleansAndCuts();
  void HugeTextsAreCutWithoutDecodingThemWhole_data();
  void HugeTextsAreCutWithoutDecodingThemWhole();
};

void TstDisplayText::CleansAndCuts_data() {
  QTest::addColumn<QByteArray>("utf8");
  QTest::addColumn<int>("maxChars");
  QTest::addColumn<QString>("shown");
  QTest::newRow("plain") << QByteArray("gopher.example") << 200 << "gopher.example";
  QTest::newRow("empty") << QByteArray() << 200 << "";
  QTest::newRow("UTF-8 kept") << QByteArray("caf\xc3\xa9 \xe6\x97\xa5") << 200
                              << QString::fromUtf8("caf\xc3\xa9 \xe6\x97\xa5");
  // The length 12 keeps the NUL byte and the z after it in the array. Tab, newline, escape, DEL
  // and NUL each become one replacement character, while the printable "[2J" stays.
  QTest::newRow("C0, DEL and NUL")
      << QByteArray("a\tb\nc\x1b[2J\x7f\0z", 12) << 200
      << "a" + kStand + "b" + kStand + "c" + kStand + "[2J" + kStand + kStand + "z";
  QTest::newRow("C1") << QByteArray("a\xc2\x85z") << 200 << "a" + kStand + "z";
  QTest::newRow("reordering marks")
      << QByteArray("\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa9") << 200
      << kStand + kStand + kStand + kStand + kStand + kStand;
  QTest::newRow("line and paragraph separators")
      << QByteArray("a\xe2\x80\xa8z\xe2\x80\xa9") << 200 << "a" + kStand + "z" + kStand;
  QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe!") << 200 << kStand + kStand + "!";
  QTest::newRow("exactly the limit") << QByteArray("abcde") << 5 << "abcde";
  // Six characters over a limit of five keep four and add the mark, so the result is exactly five
  // long.
  QTest::newRow("one over the limit") << QByteArray("abcdef") << 5 << "abcd" + kCut;
  // Characters are counted, not bytes: five of two bytes each fit in five.
  QTest::newRow("multi-byte characters fit")
      << QByteArray("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9") << 5
      << QString::fromUtf8("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
  // A character beyond U+FFFF is one character, never split into half a pair.
  QTest::newRow("astral characters")
      << QByteArray("\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80") << 3
      << QString::fromUtf8("\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80");
  // With a limit of 2, only one astral character fits beside the mark.
  QTest::newRow("astral characters cut")
      << QByteArray("\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80") << 2
      << QString::fromUtf8("\xf0\x9f\x98\x80") + kCut;
  QTest::newRow("room for the mark only") << QByteArray("ab") << 1 << kCut;
  // A limit of zero leaves room for nothing, not even the mark.
  QTest::newRow("no room") << QByteArray("ab") << 0 << "";
}

void TstDisplayText::CleansAndCuts() {
  QFETCH(QByteArray, utf8);
  QFETCH(int, maxChars);
  QFETCH(QString, shown);
  // The size is passed explicitly so that the embedded NUL of the C0 row is not taken as the end
  // of the text.
  QCOMPARE(DisplayText(std::string_view(utf8.data(), static_cast<size_t>(utf8.size())), maxChars),
           shown);
}

// Each row gives a unit that is repeated into a text of about four megabytes, and how one such
// unit is shown.
void TstDisplayText::HugeTextsAreCutWithoutDecodingThemWhole_data() {
  QTest::addColumn<QByteArray>("unit");
  QTest::addColumn<QString>("shownUnit");
  QTest::newRow("ASCII") << QByteArray("a") << "a";
  QTest::newRow("three-byte characters")
      << QByteArray("\xe6\x97\xa5") << QString::fromUtf8("\xe6\x97\xa5");
  QTest::newRow("four-byte characters")
      << QByteArray("\xf0\x9f\x98\x80") << QString::fromUtf8("\xf0\x9f\x98\x80");
  QTest::newRow("invalid bytes") << QByteArray("\xff") << kStand;
  QTest::newRow("reordering marks") << QByteArray("\xe2\x80\xae") << kStand;
}

void TstDisplayText::HugeTextsAreCutWithoutDecodingThemWhole() {
  QFETCH(QByteArray, unit);
  QFETCH(QString, shownUnit);
  // 4 << 20 is 4194304 bytes. Dividing by the unit size keeps the text near that size whatever the
  // unit, e.g. 1398101 copies of a three-byte unit.
  const std::string huge = unit.repeated((4 << 20) / unit.size()).toStdString();
  const QString shown = DisplayText(huge);
  // Called without a limit, the result is 199 units and the mark, 200 characters, so the default
  // limit is 200.
  QCOMPARE(shown, shownUnit.repeated(199) + kCut);
  // A limit of 7 keeps six units and the mark.
  QCOMPARE(DisplayText(huge, 7), shownUnit.repeated(6) + kCut);
}

QTEST_MAIN(TstDisplayText)
#include "tst_display_text.moc"
