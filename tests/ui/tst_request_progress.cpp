// The texts of the progress indication: byte counts and rates (as nav::SizeText and RateText
// write them), and the request's target shown safely whatever bytes the server or a menu row put
// in it.
#include <QTest>
#include <string>

#include "ui/request_progress.h"

class TstRequestProgress : public QObject {
  Q_OBJECT

 private slots:
  void Targets_data();
  void Targets();
  void LongRequestIsCut();
  void ShownAfterStartAndUpdate();
  void BuildingSaysSoInsteadOfARate_data();
  void BuildingSaysSoInsteadOfARate();
};

void TstRequestProgress::Targets_data() {
  QTest::addColumn<QByteArray>("host");
  QTest::addColumn<int>("port");
  QTest::addColumn<QByteArray>("request");
  QTest::addColumn<QString>("text");
  // U+FFFD, the Unicode replacement character: the rows below expect one in place of each control
  // byte, each reordering or separator mark, and each byte of invalid UTF-8, in the host as well
  // as the request.
  const QString stand = QString(QChar(0xFFFD));
  QTest::newRow("selector") << QByteArray("127.0.0.1") << 70 << QByteArray("/docs")
                            << "127.0.0.1:70 /docs";
  // An empty selector also drops the space after the port, so the text is just host:port.
  QTest::newRow("empty selector") << QByteArray("h") << 7070 << QByteArray() << "h:7070";
  // The connection goes to the low 16 bits of the port, and that is what is named.
  QTest::newRow("port above 16 bits") << QByteArray("h") << 65606 << QByteArray("/") << "h:70 /";
  // -1 is reduced to its low 16 bits, 65535, in the same way that 65606 - 65536 gives 70 in the
  // row above.
  QTest::newRow("negative port") << QByteArray("h") << -1 << QByteArray("/") << "h:65535 /";
  // A request line that has spaces in it is shown whole after host:port, with nothing split or
  // quoted.
  QTest::newRow("Spartan request line")
      << QByteArray("h") << 300 << QByteArray("h /page 0") << "h:300 h /page 0";
  // Valid multi-byte UTF-8 is decoded to its character and is not replaced.
  QTest::newRow("UTF-8 kept") << QByteArray("h") << 70 << QByteArray("/caf\xc3\xa9")
                              << QString::fromUtf8("h:70 /caf\xc3\xa9");
  QTest::newRow("control bytes") << QByteArray("h") << 70 << QByteArray("/a\tb\x1b[2Jc\x7f")
                                 << "h:70 /a" + stand + "b" + stand + "[2Jc" + stand;
  QTest::newRow("reordering marks") << QByteArray("h\xe2\x80\xae") << 70
                                    << QByteArray(
                                           "/\xe2\x80\xae"
                                           "abc\xe2\x81\xa7"
                                           "d")
                                    << "h" + stand + ":70 /" + stand + "abc" + stand + "d";
  QTest::newRow("line and paragraph separators") << QByteArray("h") << 70
                                                 << QByteArray(
                                                        "/a\xe2\x80\xa8"
                                                        "b\xe2\x80\xa9"
                                                        "c")
                                                 << "h:70 /a" + stand + "b" + stand + "c";
  QTest::newRow("invalid UTF-8") << QByteArray("h") << 70 << QByteArray("/\xff\xfe")
                                 << "h:70 /" + stand + stand;
}

void TstRequestProgress::Targets() {
  QFETCH(QByteArray, host);
  QFETCH(int, port);
  QFETCH(QByteArray, request);
  QFETCH(QString, text);
  // RequestTargetText takes the raw bytes as std::string, so each QByteArray is passed through
  // toStdString with no decoding on the way.
  QCOMPARE(RequestTargetText(host.toStdString(), port, request.toStdString()), text);
}

void TstRequestProgress::LongRequestIsCut() {
  // 4 << 20 puts 4194304 letters after the slash, far more than the size check below allows.
  const std::string selector = "/" + std::string(4 << 20, 'x');
  const QString text = RequestTargetText("h", 70, selector);
  // The size is printed if this fails; staying under 300 characters and ending in U+2026, the
  // ellipsis, shows that the text was cut short and not dropped.
  QVERIFY2(text.size() < 300, qPrintable(QString::number(text.size())));
  QVERIFY(text.startsWith("h:70 /xxx"));
  QVERIFY(text.endsWith(QChar(0x2026)));
}

void TstRequestProgress::ShownAfterStartAndUpdate() {
  // A parent that is really shown and exposed is needed, because the progress widget is laid out
  // inside it and isVisibleTo is checked against it.
  QWidget view;
  view.resize(929, 418);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  TRequestProgress progress(view);
  QVERIFY(!progress.isVisibleTo(&view));
  progress.Start("127.0.0.1:70 /slow");
  QCOMPARE(progress.Target(), QString("127.0.0.1:70 /slow"));
  QCOMPARE(progress.Status(), QString("Waiting for the server"));
  // A rate of -1 leaves the rate out, and with 0 bytes the text still says it is waiting, now
  // followed by the 3 seconds.
  progress.Update(0, -1, 3);
  QCOMPARE(progress.Status(), QString("Waiting for the server, 3 s"));
  progress.Update(1536, 51200, 4);
  // 1536 / 1024 gives 1.50 KiB and 51200 / 1024 gives 50.0 KiB/s: sizes are shown with two
  // decimals and rates with one.
  QCOMPARE(progress.Status(), QString("1.50 KiB received, 50.0 KiB/s, 4 s"));
  progress.Update(1536, -1, 0);
  // With a rate of -1 and 0 seconds, both the rate and the time are left out.
  QCOMPARE(progress.Status(), QString("1.50 KiB received"));
  // A save counts what is written; the next request counts what arrives again.
  progress.StartSave("/home/u/export.txt");
  QCOMPARE(progress.Target(), QString("/home/u/export.txt"));
  QCOMPARE(progress.Status(), QString("Writing"));
  progress.Update(1536, 51200, 4);
  QCOMPARE(progress.Status(), QString("1.50 KiB written, 50.0 KiB/s, 4 s"));
  progress.Start("127.0.0.1:70 /next");
  progress.Update(1536, -1, 0);
  QCOMPARE(progress.Status(), QString("1.50 KiB received"));
  // It lies along the view's foot and follows its size.
  view.resize(600, 300);
  // QRect::bottom is y + height - 1, so 291 means the widget ends 8 pixels above the 300-pixel
  // foot; its width is 16 less than the view's.
  QCOMPARE(progress.geometry().bottom(), 300 - 8 - 1);
  QCOMPARE(progress.width(), 600 - 16);
}

void TstRequestProgress::BuildingSaysSoInsteadOfARate_data() {
  QTest::addColumn<qint64>("bytes");
  QTest::addColumn<qint64>("rows");
  QTest::addColumn<qint64>("seconds");
  QTest::addColumn<QString>("status");
  QTest::newRow("a large menu") << qint64(78643200) << qint64(1000000) << qint64(2)
                                << "75.0 MiB received, building the page: 1000000 rows, 2 s";
  QTest::newRow("one row, no time yet")
      << qint64(10) << qint64(1) << qint64(0) << "10 bytes received, building the page: 1 row";
  QTest::newRow("rows unknown") << qint64(1536) << qint64(-1) << qint64(3)
                                << "1.50 KiB received, building the page, 3 s";
  // A count below zero never reads as a huge size.
  QTest::newRow("count below zero")
      << qint64(-5) << qint64(0) << qint64(0) << "0 bytes received, building the page: 0 rows";
}

void TstRequestProgress::BuildingSaysSoInsteadOfARate() {
  QFETCH(qint64, bytes);
  QFETCH(qint64, rows);
  QFETCH(qint64, seconds);
  QFETCH(QString, status);
  QWidget view;
  // A view that is never shown is enough here, because only the status text is read.
  TRequestProgress progress(view);
  progress.Start("127.0.0.1:70 /big");
  progress.UpdateBuilding(bytes, rows, seconds);
  QCOMPARE(progress.Status(), status);
  // Bytes coming again (the next request) read as before.
  progress.Update(1536, 51200, 4);
  QCOMPARE(progress.Status(), QString("1.50 KiB received, 50.0 KiB/s, 4 s"));
}

QTEST_MAIN(TstRequestProgress)
#include "tst_request_progress.moc"
