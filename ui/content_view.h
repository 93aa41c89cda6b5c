// The content view (pbContents): paints the rows in view, shows the hand over rows that can be
// followed, and scrolls with the wheel. What a press does is left to the window.
#pragma once

#include <QWidget>
#include <cstdint>

#include "model/elements.h"
#include "ui/row_icons.h"

class TRowScrollBar;

class TContentView : public QWidget {
  Q_OBJECT

 public:
  TContentView(const TElementList& rows, TRowScrollBar& bar, QWidget* parent = nullptr);

  // The row under a point `y` pixels below the view's top edge (maybe outside the rows).
  int64_t RowAt(int64_t y) const;

  // The handlers, taking what the events carry.
  void pbContentsMouseMove(int64_t y);
  void pbContentsMouseWheel(int wheelDelta);

 signals:
  // A button went down `y` pixels below the view's top edge.
  void MouseDown(Qt::MouseButton button, qint64 y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void PaintRow(QPainter& painter, const TElement& row, int y);

  const TElementList& rows_;
  TRowScrollBar& bar_;
  TRowIcons icons_;
  // Wheel movement not yet worth a whole step of 120, from devices that report finer steps.
  int wheelRest_ = 0;
};
