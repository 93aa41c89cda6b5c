// Hands web addresses to the desktop's opener (xdg-open). The opener runs in a session of its
// own with nothing of Tolvane's terminal, so a text-mode browser cannot draw over it; its end is
// watched from the event loop, and an opener that is missing, does not start or reports failure
// is announced through Failed.
#pragma once

#include <QObject>
#include <QUrl>

class TWebOpener : public QObject {
  Q_OBJECT

 public:
  explicit TWebOpener(QObject* parent = nullptr);
  // Openers still at work are left running.
  ~TWebOpener() override;

  void Open(const QUrl& url);

 signals:
  void Failed(const QUrl& url);
};
