// The indication of a request that takes a while: what is being fetched, how much has come and
// how fast, and a Stop button. It floats at the foot of the content view, over the rows.
#pragma once

#include <QFrame>
#include <QString>
#include <cstdint>
#include <string_view>

class QLabel;
class QProgressBar;
class QPushButton;

// Host, port and request line as the indication names them, each shown as DisplayText shows a
// server's text.
QString RequestTargetText(std::string_view host, int32_t port, std::string_view request);

class TRequestProgress : public QFrame {
  Q_OBJECT

 public:
  // Lies over `view`, hidden until shown, and follows its size.
  explicit TRequestProgress(QWidget& view);

  // A new request: names its target and clears the counts.
  void Start(const QString& target);
  // A save: names the file it writes and counts the bytes written instead.
  void StartSave(const QString& target);
  // What has arrived so far; a rate below 0 is not shown.
  void Update(int64_t bytes, double bytesPerSecond, int64_t seconds);
  // The whole answer is in and its page is being finished, `rows` rows so far (below 0: unknown).
  void UpdateBuilding(int64_t bytes, int64_t rows, int64_t seconds);

  QString Target() const;
  QString Status() const;
  QPushButton& StopButton() { return *stop_; }

 signals:
  void StopClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Begin(const QString& target, bool saving);
  void Place();
  void ElideTarget();

  QWidget& view_;
  QString target_;
  bool saving_ = false;
  QLabel* targetLabel_;
  QLabel* statusLabel_;
  QProgressBar* busy_;
  QPushButton* stop_;
};
