// The content panel (plMain): a single-line frame holding the content view and, at its right
// edge, the row scroll bar, shown only while the rows are taller than the panel.
#pragma once

#include <QFrame>

#include "model/elements.h"

class TContentView;
class TRowScrollBar;

class TMainPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kScrollBarWidth = 16;

  TMainPanel(const tolvane::model::TElementList& rows, QWidget* parent = nullptr);

  TContentView& Contents() { return *contents_; }
  TRowScrollBar& ScrollBar() { return *scroll_; }

  // The fit: on every resize and at the end of every page refresh.
  void plMainResize();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sbScrollChange();
  void PlaceChildren();

  // The browser's rows (TBrowser::Elements), replaced under the panel at each page refresh; the
  // refresh fits the panel to them through plMainResize.
  const tolvane::model::TElementList& rows_;
  TRowScrollBar* scroll_;
  TContentView* contents_;
};
