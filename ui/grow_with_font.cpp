/*
 * Keeps a bar's fixed height at the larger of its design height and what its text needs. A
 * TFontWatch, owned by the bar, refits it when created and on each font change, style change or
 * polish.
 */
#include "ui/grow_with_font.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

class TFontWatch : public QObject {
 public:
  TFontWatch(QWidget& bar, int designHeight, std::function<int()> needed)
      : QObject(&bar), bar_(bar), designHeight_(designHeight), needed_(std::move(needed)) {
    bar.installEventFilter(this);
    Fit();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The desktop's font reaches a widget as a font change; a new style may change the margins.
    if (watched == &bar_ &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
         event->type() == QEvent::Polish))
      Fit();
    // Returning false lets every event go on to the bar.
    return false;
  }

 private:
  void Fit() {
    const int height = std::max(designHeight_, needed_());
    if (bar_.minimumHeight() != height || bar_.maximumHeight() != height)
      bar_.setFixedHeight(height);
  }

  QWidget& bar_;
  int designHeight_;
  std::function<int()> needed_;
};

}  // namespace

void GrowWithFont(QWidget& bar, int designHeight, std::function<int()> needed) {
  // The bar is the watch's parent, so the watch lives as long as the bar does, with no pointer to
  // keep.
  new TFontWatch(bar, designHeight, std::move(needed));
}
