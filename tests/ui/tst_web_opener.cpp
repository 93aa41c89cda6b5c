// Web addresses go to the desktop's opener, found on PATH as xdg-open: here a fake one, a small
// script that reports how it was started and ends as it is told. It must run in a session of its
// own, with nothing of the test's terminal or output; when it is missing, fails or crashes, the
// status bar names the address and the web browser.
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/ui_harness.h"
#include "tolvane_settings.h"

namespace {

// A bound for a loaded machine, not a measure: the opener is a process that must start and end.
constexpr int kProcessWait = 60000;

// Writes what it sees to report (atomically), then exits with the code in exit-code (or kills
// itself when that says "crash").
constexpr char kFakeOpener[] = R"sh(#!/bin/sh
PATH=/usr/bin:/bin
dir=${0%/*}
{
  printf 'args %s\n' "$*"
  set -- $(cat /proc/$$/stat)
  printf 'pid %s\nsid %s\n' "$1" "$6"
} > "$dir/report.tmp"
for fd in /proc/$$/fd/*; do
  printf 'fd %s %s\n' "${fd##*/}" "$(readlink "$fd")" >> "$dir/report.tmp"
done
mv "$dir/report.tmp" "$dir/report"
code=$(cat "$dir/exit-code")
[ "$code" = crash ] && kill -9 $$
exit "$code"
)sh";

class TOpenerPath {
 public:
  // With an opener script when `exitCode` is given, else a PATH on which there is none.
  explicit TOpenerPath(const QByteArray& exitCode = {}) : path_(qgetenv("PATH")) {
    if (!exitCode.isEmpty()) {
      Write("xdg-open", kFakeOpener);
      QFile::setPermissions(dir_.filePath("xdg-open"),
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      Write("exit-code", exitCode);
    }
    qputenv("PATH", dir_.path().toUtf8());
  }
  ~TOpenerPath() { qputenv("PATH", path_); }
  QString Report() const { return dir_.filePath("report"); }

 private:
  void Write(const QString& name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray path_;
  QTemporaryDir dir_;
};

QMap<QString, QString> ReadReport(const QString& path) {
  QFile file(path);
  QMap<QString, QString> fields;
  if (!file.open(QIODevice::ReadOnly)) return fields;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const qsizetype space = line.indexOf(' ');
    if (space < 0) continue;
    QString key = QString::fromUtf8(line.left(space));
    const QString value = QString::fromUtf8(line.mid(space + 1));
    if (key == "fd") {
      const qsizetype gap = value.indexOf(' ');
      key = "fd" + value.left(gap);
      fields[key] = value.mid(gap + 1);
    } else {
      fields[key] = value;
    }
  }
  return fields;
}

// Whether every opener the window started has ended and been heard.
bool OpenersEnded(TTestMain& window) {
  return window.findChildren<QProcess*>().isEmpty();
}

}  // namespace

class TstWebOpener : public QObject {
  Q_OBJECT

 private slots:
  void TheOpenerRunsApartFromTheTerminal();
  void AFailedHandOffIsSaid_data();
  void AFailedHandOffIsSaid();
  void AHelpPageThatCannotOpenIsSaid();
};

void TstWebOpener::TheOpenerRunsApartFromTheTerminal() {
  TOpenerPath opener("0");
  TSite site;
  site.Set("", "iWelcome\t\t\t\r\n.\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  const QString status = window->StatusText();
  window->OpenURL("https://example.org/a page?q=1");
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opener.Report()), kProcessWait);
  const QMap<QString, QString> seen = ReadReport(opener.Report());
  QCOMPARE(seen.value("args"), QString("https://example.org/a%20page?q=1"));
  // A session of its own, which it leads: no controlling terminal of ours.
  QCOMPARE(seen.value("sid"), seen.value("pid"));
  QVERIFY(seen.value("sid").toLongLong() != static_cast<long long>(getsid(0)));
  for (const char* fd : {"fd0", "fd1", "fd2"}) QCOMPARE(seen.value(fd), QString("/dev/null"));
  // None of its files is one of the test's standard files, or a terminal.
  QStringList ours;
  for (int fd : {0, 1, 2}) {
    const QString target = QFile::symLinkTarget(QString("/proc/self/fd/%1").arg(fd));
    if (!target.isEmpty() && target != "/dev/null") ours << target;
  }
  for (auto it = seen.begin(); it != seen.end(); ++it) {
    if (!it.key().startsWith("fd")) continue;
    QVERIFY2(!ours.contains(it.value()), qPrintable(it.key() + " " + it.value()));
    QVERIFY2(!it.value().startsWith("/dev/pts/") && !it.value().startsWith("/dev/tty"),
             qPrintable(it.key() + " " + it.value()));
  }
  // It succeeded: nothing is said.
  QTRY_VERIFY_WITH_TIMEOUT(OpenersEnded(*window), kProcessWait);
  QCOMPARE(window->StatusText(), status);
}

void TstWebOpener::AFailedHandOffIsSaid_data() {
  QTest::addColumn<QByteArray>("exitCode");
  QTest::addColumn<QString>("address");
  QTest::addColumn<QString>("shown");
  const QString page("https://example.org/page");
  const QString shownPage("No web browser could open \"https://example.org/page\".");
  QTest::newRow("no opener on PATH") << QByteArray() << page << shownPage;
  QTest::newRow("no browser to open it") << QByteArray("3") << page << shownPage;
  QTest::newRow("the opener fails") << QByteArray("4") << page << shownPage;
  QTest::newRow("the opener crashes") << QByteArray("crash") << page << shownPage;
  // As long as any text a server sends: cut to the status bar's measure.
  const QString longAddress = "https://example.org/" + QString(100000, 'x');
  QTest::newRow("an address of 100 kB")
      << QByteArray("3") << longAddress
      << "No web browser could open \"https://example.org/" + QString(179, 'x') + "…\".";
}

void TstWebOpener::AFailedHandOffIsSaid() {
  QFETCH(QByteArray, exitCode);
  QFETCH(QString, address);
  QFETCH(QString, shown);
  TOpenerPath opener(exitCode);
  TSite site;
  site.Set("", "iWelcome\t\t\t\r\n.\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  window->OpenURL(address.toStdString());
  QTRY_COMPARE_WITH_TIMEOUT(window->StatusText(), shown, kProcessWait);
  QCOMPARE(QFile::exists(opener.Report()), !exitCode.isEmpty());
}

void TstWebOpener::AHelpPageThatCannotOpenIsSaid() {
  TOpenerPath opener("3");
  TSite site;
  site.Set("", "iWelcome\t\t\t\r\n.\r\n");
  auto window = OpenWindow(site);
  QVERIFY(window);
  window->findChild<QAction*>("mi1436")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(window->StatusText().contains("web browser"), kProcessWait);
  QVERIFY(window->StatusText().contains(QUrl(kHelpRfc1436Url).toDisplayString()));
  QCOMPARE(ReadReport(opener.Report()).value("args"),
           QString::fromLatin1(QUrl(kHelpRfc1436Url).toEncoded()));
}

QTEST_MAIN(TstWebOpener)
#include "tst_web_opener.moc"
