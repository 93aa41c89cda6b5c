// A session leaves the user's home as it found it but for the files the user saved: the real
// window, in a home of the test's own, opens the save dialog and cancels it, saves a download,
// and closes; the home's listing before and after differ by the saved file alone. Nor does the
// session keep anything by name in the temporary folder, which a killed process would leave.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/ui_harness.h"
#include "ui/content_view.h"

namespace {

// Every file and folder under `root`, hidden ones too, by path below it.
QStringList Listing(const QString& root) {
  QStringList paths;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) paths << QDir(root).relativeFilePath(it.next());
  paths.sort();
  return paths;
}

}  // namespace

class TstHomeUntouched : public QObject {
  Q_OBJECT

 public:
  TstHomeUntouched(QString home, QString temporary)
      : home_(std::move(home)), temporary_(std::move(temporary)) {}

 private slots:
  void ASessionLeavesOnlyTheSavedFile();

 private:
  QString home_;
  QString temporary_;
};

void TstHomeUntouched::ASessionLeavesOnlyTheSavedFile() {
  const QString downloads = home_ + "/Downloads";
  QVERIFY(QDir().mkpath(downloads));
  const QStringList before = Listing(home_);
  {
    TSite site;
    site.Set("",
             MenuLine('9', {"A file", "/file.bin", TSite::Host(), std::to_string(site.Port())}) +
                 ".\r\n");
    site.Set("/file.bin", "bytes");
    auto window = OpenWindow(site);
    QVERIFY(window);
    TDialogCloser dialogs;
    // Save page, cancelled.
    window->findChild<QAction*>("miSave")->trigger();
    QCOMPARE(dialogs.FileDialogs, 1);
    // The download, saved.
    dialogs.SaveAs = downloads + "/saved.bin";
    QTest::mouseClick(&window->View(), Qt::LeftButton, {}, QPoint(80, 12));
    QCOMPARE(dialogs.FileDialogs, 2);
    QVERIFY(QFile::exists(downloads + "/saved.bin"));
    // What kill -9 would leave now.
    QCOMPARE(Listing(temporary_), QStringList());
    window->close();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QStringList expected = before;
  expected << "Downloads/saved.bin";
  expected.sort();
  QCOMPARE(Listing(home_), expected);
}

int main(int argc, char** argv) {
  // The folders are read once, as the application starts: they are set before it.
  QTemporaryDir root;
  if (!root.isValid()) return 1;
  const QString home = root.filePath("home");
  QDir().mkpath(home);
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
  qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
  qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
  const QString temporary = root.filePath("tmp");
  QDir().mkpath(temporary);
  qputenv("TMPDIR", temporary.toUtf8());
  // Qt's runtime folder falls back to one in the temporary folder.
  QDir().mkpath(root.filePath("run"));
  QFile::setPermissions(root.filePath("run"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", root.filePath("run").toUtf8());
  QApplication app(argc, argv);
  TstHomeUntouched test(home, temporary);
  return QTest::qExec(&test, argc, argv);
}

#include "tst_home_untouched.moc"
