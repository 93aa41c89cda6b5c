// File, "Save page ..." in the real window: the name that the save dialog suggests, the bytes that
// land in the chosen file, and what a cancelled dialog or an unwritable file leaves behind.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "model/elements.h"
#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"
#include "ui/request_progress.h"
#include "ui/request_runner.h"

using namespace tolvane::model;

namespace {

const std::string kHost = TSite::Host();

// Triggers the File menu's save action by its object name. Every test sets SaveAs on its
// TDialogCloser before this call, except the cancelled-dialog test.
void SavePage(TTestMain& window) {
  window.findChild<QAction*>("miSave")->trigger();
}

// Gives a marker text instead of empty bytes when the file cannot be opened. This way a file that
// was never written does not compare equal to the empty content expected after a failed start-up.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(cannot be read)";
  return file.readAll();
}

// Clicks 80 pixels in and 12 pixels below the top of the given row. For example, row 1 is clicked
// at y = RowHeight + 12.
void ClickRow(TTestMain& window, int row) {
  QTest::mouseClick(&window.View(), Qt::LeftButton, {}, QPoint(80, row * RowHeight + 12));
}

}  // namespace

// Each slot opens its own window and TDialogCloser. Only the temporary folder is shared, so each
// case writes to a file name of its own.
class TstPageSaving : public QObject {
  Q_OBJECT

 private slots:
  void SavesTheMenuAnswerWithEachLineEndAsOneLf_data();
  void SavesTheMenuAnswerWithEachLineEndAsOneLf();
  void SuggestedNameSavedPageAndStatusFollowTheNavigation();
  void AfterAFailedStartUpTheFileIsEmptyAndSaidToBe();
  void CancelledDialogWritesNothing();
  void UnwritableFileShowsTheErrorAndLeavesThePageAlone_data();
  void UnwritableFileShowsTheErrorAndLeavesThePageAlone();
  void SavingRunsOnTheWorkerAndStopLeavesTheFileAsItWas();

 private:
  // One folder for every slot and data row. The file names inside it come from data tags,
  // "sequence-N", "after-failure" and the failure paths, so no case reads another's file.
  QTemporaryDir dir_;
};

// Every CR LF, lone CR and LF becomes one LF, and a missing final line end is added. "LF CR"
// counts as two line ends, so "A\n\rB" gives "A\n\nB\n". Bytes that are valid in no character set
// pass through unchanged.
void TstPageSaving::SavesTheMenuAnswerWithEachLineEndAsOneLf_data() {
  QTest::addColumn<QByteArray>("answer");
  QTest::addColumn<QByteArray>("saved");
  QTest::newRow("CR LF") << QByteArray("A\r\nB\r\n.\r\n") << QByteArray("A\nB\n.\n");
  QTest::newRow("no final line end") << QByteArray("A\nB") << QByteArray("A\nB\n");
  QTest::newRow("lone CR") << QByteArray("A\rB") << QByteArray("A\nB\n");
  QTest::newRow("LF CR") << QByteArray("A\n\rB") << QByteArray("A\n\nB\n");
  QTest::newRow("bytes of no character set")
      << QByteArray("\xff\xc0\x80\r\n\x01\xfe") << QByteArray("\xff\xc0\x80\n\x01\xfe\n");
}

void TstPageSaving::SavesTheMenuAnswerWithEachLineEndAsOneLf() {
  QFETCH(QByteArray, answer);
  QFETCH(QByteArray, saved);
  TDialogCloser dialogs;
  // The file is named after the data tag, so the rows do not overwrite each other.
  dialogs.SaveAs = dir_.filePath(QTest::currentDataTag());
  TSite site;
  site.Set("", answer.toStdString());
  auto window = OpenWindow(site);
  QVERIFY(window);
  SavePage(*window);
  QCOMPARE(dialogs.Suggested, QStringList{"export.txt"});
  QCOMPARE(ReadAll(dialogs.SaveAs), saved);
  QVERIFY(dialogs.Seen.empty());
}

void TstPageSaving::SuggestedNameSavedPageAndStatusFollowTheNavigation() {
  TDialogCloser dialogs;
  TSite site;
  // The menu lines link back to the site's own port, which is also part of the addresses checked
  // below.
  const std::string port = std::to_string(site.Port());
  const std::string menu = MenuLine('0', {"Read me", "/readme", kHost, port}) +
                           MenuLine('9', {"Archive", "/file.bin", kHost, port}) + ".\r\n";
  // The expected saved menu is the served menu with each CR LF turned into LF.
  const QByteArray menuSaved = QByteArray::fromStdString(menu).replace("\r\n", "\n");
  site.Set("", menu);
  site.Set("/readme", "Plain text\r\n");
  site.Set("/file.bin", std::string("\x00\x01\x02", 3));
  site.Set(kHost + " /page 0", "2 text/gemini\r\n# Spartan\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);

  // Each save goes to a file of its own, so every one is seen to write; the status bar names
  // the page whose source went there, which on a text document is the menu before it.
  // The home menu, on port 70.
  const QString menuAddress = QString::fromStdString("gopher://" + kHost);
  const QString spartanAddress =
      QString::fromStdString("spartan://" + kHost + ":" + port + "/page");
  int saves = 0;
  QString source = menuAddress;
  // The counter gives every save a fresh file, so a save that wrote nothing cannot pass on an
  // earlier file's bytes. A wrong status comes back as "status: …" text, so QCOMPARE shows the
  // status and not file bytes.
  auto save = [&] {
    dialogs.SaveAs = dir_.filePath("sequence-" + QString::number(++saves));
    SavePage(*window);
    if (window->StatusText() != "Saved the source of " + source + " to " + dialogs.SaveAs + ".")
      return "status: " + window->StatusText().toUtf8();
    return ReadAll(dialogs.SaveAs);
  };

  QCOMPARE(save(), menuSaved);

  ClickRow(*window, 0);
  QCOMPARE(window->Requests.back().Request, std::string("/readme"));
  // Rows and history are taken after the text document opens, so the save below can be shown to
  // change neither.
  const size_t rows = window->Browser().Elements().size();
  const size_t back = window->Browser().History().size();
  QCOMPARE(save(), menuSaved);
  // Saving leaves the page alone.
  QCOMPARE(window->Browser().Elements().size(), rows);
  QCOMPARE(window->Browser().History().size(), back);
  QCOMPARE(window->Address().text(),
           QString::fromStdString("gopher://" + kHost + ":" + port + "/readme"));
  QCOMPARE(window->Browser().CurrentProtocol(), tolvane::nav::TProtocol::Gopher);

  window->Address().setText(QString::fromStdString("spartan://" + kHost + ":" + port + "/page"));
  QTest::keyClick(&window->Address(), Qt::Key_Return);
  // The Spartan page has now loaded, so it becomes the source named in the status bar.
  source = spartanAddress;
  QCOMPARE(save(), QByteArray("2 text/gemini\n# Spartan\n"));

  // Back to the text document: a Gopher page again, but the Spartan page is still the source.
  window->findChild<QAction*>("miBack")->trigger();
  QCOMPARE(window->Requests.back().Request, std::string("/readme"));
  QCOMPARE(save(), QByteArray("2 text/gemini\n# Spartan\n"));

  window->findChild<QAction*>("miBack")->trigger();
  source = menuAddress;
  QCOMPARE(save(), menuSaved);
  // The download asks through the same dialog, then the page it came from is what is saved.
  const QString download = dir_.filePath("download");
  dialogs.SaveAs = download;
  // Row 1 is the type-9 item. Its dialog writes the three raw bytes to the download path
  // unchanged.
  ClickRow(*window, 1);
  QCOMPARE(ReadAll(download), QByteArray("\x00\x01\x02", 3));
  QCOMPARE(save(), menuSaved);

  // Seven dialogs in order: six page saves and the download. The fourth save, made on the Gopher
  // text document, suggests export.txt while it writes the Spartan source.
  QCOMPARE(dialogs.Suggested, (QStringList{"export.txt", "export.txt", "export.gmi", "export.txt",
                                           "export.txt", "file.bin", "export.txt"}));
  QVERIFY(dialogs.Seen.empty());
}

// The start-up request fails against a refused port and shows one message box. The save after it
// writes an empty file and explains why in the status bar, without a second box.
void TstPageSaving::AfterAFailedStartUpTheFileIsEmptyAndSaidToBe() {
  TDialogCloser dialogs;
  auto window = MakeWindow(RefusedLoopbackPort());
  QVERIFY(ShowAndStart(*window));
  QCOMPARE(dialogs.Seen.size(), 1u);
  dialogs.SaveAs = dir_.filePath("after-failure");
  SavePage(*window);
  QCOMPARE(dialogs.Suggested, QStringList{"export.txt"});
  QVERIFY(QFile::exists(dialogs.SaveAs));
  QCOMPARE(ReadAll(dialogs.SaveAs), QByteArray());
  QCOMPARE(dialogs.Seen.size(), 1u);
  QCOMPARE(window->StatusText(), "Saved an empty file to " + dialogs.SaveAs +
                                     ": no menu or Spartan page has loaded yet.");
}

void TstPageSaving::CancelledDialogWritesNothing() {
  // The dialog opens in the download folder, where a confirmed save would land; the working
  // folder is where a relative name would.
  TTestHome home;
  const QString downloads = home.Downloads();
  QTemporaryDir working;
  const QString before = QDir::currentPath();
  // A relative name would now resolve into the working folder, which is checked to be empty
  // afterwards.
  QVERIFY(QDir::setCurrent(working.path()));
  TDialogCloser dialogs;
  TSite site;
  site.Set("", "A\r\n.\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  SavePage(*window);
  // The folder is restored before any QCOMPARE. A failing comparison returns early and would
  // otherwise leave the process in the temporary folder.
  QDir::setCurrent(before);
  QCOMPARE(dialogs.FileDialogs, 1);
  QCOMPARE(dialogs.Suggested, QStringList{"export.txt"});
  QCOMPARE(dialogs.Folders, QStringList{downloads});
  // Neither the dialog's starting folder nor the working folder may hold any entry.
  for (const QString& folder : {downloads, working.path()})
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  QVERIFY(dialogs.Seen.empty());
}

// Two rows fail while creating the file (ENOENT, ENOTDIR) and one fails while writing (ENOSPC).
// When "absent" is set, the save must not have created that folder; when it is empty, there is no
// such check.
void TstPageSaving::UnwritableFileShowsTheErrorAndLeavesThePageAlone_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("absent");
  const QString missing = dir_.filePath("no-such-folder/export.txt");
  QTest::newRow("no such folder")
      << missing << QString("Unable to create file \"%1\": %2").arg(missing, strerror(ENOENT))
      << dir_.filePath("no-such-folder");
  // A plain file where the folder should be.
  const QString underFile = dir_.filePath("plain-file/export.txt");
  QTest::newRow("folder is a file")
      << underFile << QString("Unable to create file \"%1\": %2").arg(underFile, strerror(ENOTDIR))
      << QString();
  // Opens, then refuses every byte: which file and why, no longer a bare "Stream write error".
  QTest::newRow("device full")
      << QString("/dev/full")
      << QString("Unable to write file \"/dev/full\": %1").arg(strerror(ENOSPC)) << QString();
}

void TstPageSaving::UnwritableFileShowsTheErrorAndLeavesThePageAlone() {
  QFETCH(QString, path);
  QFETCH(QString, message);
  QFETCH(QString, absent);
  // Every row recreates an empty "plain-file", so "folder is a file" finds a file where a folder
  // is expected. Its size is checked to stay 0 afterwards.
  QFile plain(dir_.filePath("plain-file"));
  QVERIFY(plain.open(QIODevice::WriteOnly));
  plain.close();

  TDialogCloser dialogs;
  TSite site;
  site.Set("", MenuLine('1', {"Docs", "/docs"}) + ".\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  dialogs.SaveAs = path;
  SavePage(*window);
  // Exactly one critical box with one button, titled Tolvane, naming both the file and the errno
  // text.
  QCOMPARE(dialogs.Seen.size(), 1u);
  QCOMPARE(dialogs.Seen[0].Text, message);
  QCOMPARE(dialogs.Seen[0].Title, QString("Tolvane"));
  QCOMPARE(dialogs.Seen[0].Icon, QMessageBox::Critical);
  QCOMPARE(dialogs.Seen[0].Buttons, 1);
  if (!absent.isEmpty()) QVERIFY(!QFileInfo::exists(absent));
  QCOMPARE(QFileInfo(plain.fileName()).size(), 0);
  // The page, the request log and the status are the same as after loading, so a failed save
  // touches none of them.
  QCOMPARE(window->Browser().Elements().size(), 1u);
  QCOMPARE(window->Requests.size(), 1u);
  QCOMPARE(window->StatusText(), QString("Request loaded successfully."));
}

// The save is held on the worker until Stop is asked for, so the progress line is seen for sure.
void TstPageSaving::SavingRunsOnTheWorkerAndStopLeavesTheFileAsItWas() {
  // A folder of its own, so the final listing (hidden entries included) shows that a stopped save
  // leaves no other file beside export.txt.
  QTemporaryDir folder;
  const QString path = folder.filePath("export.txt");
  QFile old(path);
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write("the old file\n");
  old.close();
  TDialogCloser dialogs;
  dialogs.SaveAs = path;
  TSite site;
  site.Set("", MenuLine('1', {"Docs", "/docs"}) + ".\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  // The hook runs before writing and polls Stop once a millisecond. It gives up after 20000 tries,
  // so the test cannot hang if Stop never arrives.
  window->BeforeSave = [](const TWriteControl& control) {
    for (int waited = 0; waited < 20000 && !control.Stop->load(); ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  TRequestProgress& progress = window->RequestRunner().Progress();
  bool shown = false;
  QString target, status;
  // The second lambda waits up to 5000 ms for the progress line, records its target and status,
  // then presses Stop.
  const bool waited = RunWhileRequesting(
      *window, [&] { SavePage(*window); },
      [&] {
        shown = QTest::qWaitFor([&] { return progress.isVisible(); }, 5000);
        target = progress.Target();
        status = progress.Status();
        QTest::mouseClick(&progress.StopButton(), Qt::LeftButton);
      });
  QVERIFY(waited);
  QVERIFY(shown);
  // The write ran away from the window's thread.
  QVERIFY(window->SavedOffWindowThread);
  QCOMPARE(target, path);
  QCOMPARE(status, QString("Writing"));
  QVERIFY(!progress.isVisible());
  QCOMPARE(window->StatusText(), QString("Saving stopped; the file was left as it was."));
  QVERIFY(dialogs.Seen.empty());
  QCOMPARE(ReadAll(path), QByteArray("the old file\n"));
  QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{"export.txt"});

  // Not stopped, the same save replaces the file.
  window->BeforeSave = nullptr;
  // With the hook cleared, the write is not held. The served "\r\n" line ends are saved as "\n",
  // and Saves counts both attempts, the stopped one included.
  SavePage(*window);
  QCOMPARE(ReadAll(path), QByteArray("1Docs\t/docs\n.\n"));
  QCOMPARE(window->Saves, 2);
}

QTEST_MAIN(TstPageSaving)
#include "tst_page_saving.moc"
