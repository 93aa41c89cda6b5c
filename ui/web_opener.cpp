#include "ui/web_opener.h"

#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr const char* kOpener = "xdg-open";

}  // namespace

TWebOpener::TWebOpener(QObject* parent) : QObject(parent) {}

TWebOpener::~TWebOpener() {
  // Deleting a running QProcess kills it, and with it an address the user asked for.
  for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
    if (process->state() == QProcess::NotRunning) continue;
    process->disconnect(this);
    process->setParent(nullptr);
  }
}

void TWebOpener::Open(const QUrl& url) {
  const QString program = QStandardPaths::findExecutable(kOpener);
  if (program.isEmpty()) {
    emit Failed(url);
    return;
  }
  auto* process = new QProcess(this);
  process->setProgram(program);
  process->setArguments({QString::fromLatin1(url.toEncoded())});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // Without a controlling terminal, nothing it starts can take over the one Tolvane came from.
  process->setChildProcessModifier([] { ::setsid(); });
  connect(process, &QProcess::errorOccurred, this, [this, process, url](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;
    process->deleteLater();
    emit Failed(url);
  });
  // xdg-open's exit status says whether a browser took the address.
  connect(process, &QProcess::finished, this,
          [this, process, url](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (status != QProcess::NormalExit || code != 0) emit Failed(url);
          });
  process->start();
}
