// What a hostile server sends, against the real window: it cannot make a download write over
// another file, cannot choose the folder where the save dialog opens, and cannot freeze the
// window with a text of megabytes in an error box.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "model/elements.h"
#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"

using namespace tolvane::model;

namespace {

const std::string kHost = TSite::Host();

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(cannot be read)";
  return file.readAll();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void ClickRow(TTestMain& window, int row) {
  QTest::mouseClick(&window.View(), Qt::LeftButton, {}, QPoint(80, row * RowHeight + 12));
}

// A menu of download rows, one for each selector, on `site`.
std::string DownloadMenu(const TSite& site, const std::vector<std::string>& selectors) {
  std::string menu;
  for (const std::string& selector : selectors)
    menu += MenuLine('9', {"Item", selector, kHost, std::to_string(site.Port())});
  return menu + ".\r\n";
}

}  // namespace

class TstHostileSaving : public QObject {
  Q_OBJECT

 private slots:
  void ANulInTheNameReplacesNoFileAndOverwritingIsAsked();
  void APathTheSystemCannotNameIsRefused_data();
  void APathTheSystemCannotNameIsRefused();
  void TheDialogOpensWhereTheUserLastSaved();
  void AHostOfAMegabyteGivesAShortCleanErrorBox();
};

void TstHostileSaving::ANulInTheNameReplacesNoFileAndOverwritingIsAsked() {
  TTestHome home;
  const QString downloads = home.Downloads();
  Write(downloads + "/.profile", "mine");
  TDialogCloser dialogs;
  dialogs.AcceptSuggested = true;
  TSite site;
  const std::string selector("/x/.profile\0.txt", 16);
  site.Set("", DownloadMenu(site, {selector}));
  site.Set(selector, "server's bytes");
  auto window = OpenWindow(site);
  QVERIFY(window);

  // Return in the dialog as it opens.
  ClickRow(*window, 0);
  QCOMPARE(dialogs.Suggested, QStringList{".profile_.txt"});
  QCOMPARE(dialogs.Folders, QStringList{downloads});
  QCOMPARE(ReadAll(downloads + "/.profile"), QByteArray("mine"));
  QCOMPARE(ReadAll(downloads + "/.profile_.txt"), QByteArray("server's bytes"));
  QVERIFY(dialogs.Seen.empty());

  // The same name again: the dialog asks, and No keeps the file.
  site.Set(selector, "newer bytes");
  ClickRow(*window, 0);
  QCOMPARE(dialogs.FileDialogs, 2);
  QCOMPARE(dialogs.Seen.size(), 1u);
  QVERIFY2(dialogs.Seen[0].Text.contains("already exists"), qPrintable(dialogs.Seen[0].Text));
  QCOMPARE(ReadAll(downloads + "/.profile_.txt"), QByteArray("server's bytes"));

  dialogs.Overwrite = QMessageBox::Yes;
  ClickRow(*window, 0);
  QCOMPARE(dialogs.Seen.size(), 2u);
  QCOMPARE(ReadAll(downloads + "/.profile_.txt"), QByteArray("newer bytes"));
  QCOMPARE(ReadAll(downloads + "/.profile"), QByteArray("mine"));
  QCOMPARE(Entries(downloads), (QStringList{".profile", ".profile_.txt"}));
}

void TstHostileSaving::APathTheSystemCannotNameIsRefused_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("reason");
  QTest::newRow("NUL") << QString("a") + QChar(0) + "b"
                       << "a file name cannot hold a NUL character";
  // No encoding of file names carries half a surrogate pair.
  QTest::newRow("lone surrogate") << QString("a") + QChar(0xD800) + "b"
                                  << "the file system cannot store this name as it is";
}

void TstHostileSaving::APathTheSystemCannotNameIsRefused() {
  QFETCH(QString, name);
  QFETCH(QString, reason);
  TTestHome home;
  const QString downloads = home.Downloads();
  // Where a path cut at the odd character would land.
  Write(downloads + "/a", "mine");
  TDialogCloser dialogs;
  TSite site;
  site.Set("", DownloadMenu(site, {"/item.bin"}));
  site.Set("/item.bin", "server's bytes");
  auto window = OpenWindow(site);
  QVERIFY(window);
  dialogs.SaveAs = downloads + "/" + name;
  ClickRow(*window, 0);
  QCOMPARE(dialogs.FileDialogs, 1);
  QCOMPARE(dialogs.Seen.size(), 1u);
  QCOMPARE(dialogs.Seen[0].Title, QString("Tolvane"));
  QCOMPARE(dialogs.Seen[0].Icon, QMessageBox::Critical);
  QVERIFY2(dialogs.Seen[0].Text.startsWith("Unable to create file \"" + downloads + "/a"),
           qPrintable(dialogs.Seen[0].Text));
  QVERIFY2(dialogs.Seen[0].Text.endsWith("\": " + reason), qPrintable(dialogs.Seen[0].Text));
  QCOMPARE(ReadAll(downloads + "/a"), QByteArray("mine"));
  QCOMPARE(Entries(downloads), QStringList{"a"});
}

void TstHostileSaving::TheDialogOpensWhereTheUserLastSaved() {
  TTestHome home;
  QTemporaryDir elsewhere;
  TDialogCloser dialogs;
  TSite site;
  site.Set("", DownloadMenu(site, {"/x/..", "/x/Documents", "/x/.", "/x/item.bin"}));
  for (const char* selector : {"/x/..", "/x/Documents", "/x/.", "/x/item.bin"})
    site.Set(selector, "bytes");
  auto window = OpenWindow(site);
  QVERIFY(window);
  auto savePage = [&] { window->findChild<QAction*>("miSave")->trigger(); };

  // No download folder yet: the home folder.
  savePage();
  QCOMPARE(dialogs.Folders.value(0), home.Path());
  const QString downloads = home.Downloads();
  QDir(downloads).mkdir("Documents");
  savePage();
  QCOMPARE(dialogs.Folders.value(1), downloads);

  // Names that are folders' names move nothing: "..", a folder that is there, ".".
  for (int row = 0; row < 3; ++row) ClickRow(*window, row);
  QCOMPARE(dialogs.Suggested.mid(2), (QStringList{"", "Documents", ""}));
  QCOMPARE(dialogs.Folders.mid(2), (QStringList{downloads, downloads, downloads}));

  // A save elsewhere moves it there, for downloads and pages alike.
  dialogs.SaveAs = elsewhere.filePath("page.txt");
  savePage();
  QVERIFY(QFile::exists(elsewhere.filePath("page.txt")));
  dialogs.SaveAs.clear();
  ClickRow(*window, 3);
  savePage();
  QCOMPARE(dialogs.Folders.mid(6), (QStringList{elsewhere.path(), elsewhere.path()}));

  // Accepting the suggested name keeps it where it is; a save that fails moves nothing.
  dialogs.AcceptSuggested = true;
  ClickRow(*window, 3);
  QCOMPARE(ReadAll(elsewhere.filePath("item.bin")), QByteArray("bytes"));
  dialogs.AcceptSuggested = false;
  dialogs.SaveAs = elsewhere.filePath("no-such-folder/page.txt");
  savePage();
  QCOMPARE(dialogs.Seen.size(), 1u);
  dialogs.SaveAs.clear();
  savePage();
  QCOMPARE(dialogs.Folders.mid(8),
           (QStringList{elsewhere.path(), elsewhere.path(), elsewhere.path()}));
  QCOMPARE(Entries(downloads), QStringList{"Documents"});
}

void TstHostileSaving::AHostOfAMegabyteGivesAShortCleanErrorBox() {
  TDialogCloser dialogs;
  TSite site;
  // Reordering and control characters first, where the box would show them.
  const std::string host = "\xe2\x80\xae\x1b[2J" + std::string(1 << 20, 'a');
  site.Set("", MenuLine('1', {"Far away", "/", host, "70"}) + ".\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  ClickRow(*window, 0);
  QCOMPARE(window->Requests.size(), 2u);
  QCOMPARE(window->Requests.back().Host.size(), host.size());
  QCOMPARE(dialogs.Seen.size(), 1u);
  const QString text = dialogs.Seen[0].Text;
  QCOMPARE(dialogs.Seen[0].Title, QString("Failed to get data"));
  QVERIFY2(text.size() <= 200, qPrintable(QString::number(text.size())));
  QVERIFY2(text.startsWith(QString("Failed to get data: Host name resolution for \"") +
                           QChar(0xFFFD) + QChar(0xFFFD) + "[2Jaaa"),
           qPrintable(text.left(80)));
  QVERIFY(text.endsWith(QChar(0x2026)));
  QCOMPARE(window->StatusText(), QString("Request failed!"));
}

QTEST_MAIN(TstHostileSaving)
#include "tst_hostile_saving.moc"
