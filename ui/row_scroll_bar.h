// The vertical bar that counts rows. Its Position, Max and PageSize follow the browser's own rules
// rather than QScrollBar's: programs may set Position anywhere in 0..Max, while the user's own
// scrolling stops at Max - PageSize + 1. The QScrollBar underneath only shows and takes input.
#pragma once

#include <QScrollBar>
#include <cstdint>

class TRowScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  explicit TRowScrollBar(QWidget* parent = nullptr);

  int64_t Min() const { return 0; }
  int64_t Max() const { return max_; }
  int64_t PageSize() const { return pageSize_; }
  int64_t Position() const { return position_; }
  int64_t SmallChange() const { return 1; }
  int64_t LargeChange() const { return 8; }

  // One update for all three: PageSize below 0 becomes 0, Position is clamped into Min..Max, and
  // Change is raised at once when Position has changed.
  void SetParams(int64_t position, int64_t max, int64_t pageSize);
  void SetPosition(int64_t position) { SetParams(position, max_, pageSize_); }
  void SetMax(int64_t max) { SetParams(position_, max, pageSize_); }
  void SetPageSize(int64_t pageSize) { SetParams(position_, max_, pageSize); }

  // Where the user's own scrolling stops.
  int64_t UserLimit() const { return max_ - pageSize_ + 1; }

 signals:
  // Raised on every change of Position (OnChange).
  void Change();

 private:
  void OnAction(int action);
  void ShowState();

  int64_t max_ = 100;
  int64_t pageSize_ = 0;
  int64_t position_ = 0;
};
