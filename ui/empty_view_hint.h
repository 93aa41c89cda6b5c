// The one line drawn in the empty content view after the start-up page failed to load, saying
// what to do next. It is no row: it takes no clicks and is gone once a page has rows.
#pragma once

#include <QLabel>

class TEmptyViewHint : public QLabel {
 public:
  static constexpr const char* kText =
      "Type an address above and press Return, or choose Home (Alt+Home) to try again.";

  // Hidden until shown; laid across the middle of `view`, following its size.
  explicit TEmptyViewHint(QWidget& view);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
};
