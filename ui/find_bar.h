// The find bar: a field, a match count and buttons for the previous and next match, shown below
// the page on Ctrl+F. Typing finds the first match at or after the top row; the matching row
// becomes the content view's current row and its characters are marked while the field has the
// focus. The search runs in short steps between the window's other events.
#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>

#include "ui/page_search.h"

class QLabel;
class QLineEdit;
class QToolButton;
class TContentView;

class TFindBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 32;

  TFindBar(TContentView& view, QWidget* parent = nullptr);

  // Shows the bar with the focus in its field and the field's text selected.
  void Open();
  // Hides the bar and gives the focus to the page.
  void Close();
  void FindNext();
  void FindPrevious();

  QLineEdit& Field() { return *field_; }
  QString CountText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Restart();
  void Continue();
  // The search of the page on show, run to its end.
  bool FinishSearch();
  void Show(size_t index);
  void ShowFirst();
  void Step(int direction);
  void ShowHighlight();
  void UpdateCount();
  void Forget();

  TContentView& view_;
  QLineEdit* field_;
  QLabel* count_;
  QToolButton* previous_;
  QToolButton* next_;
  QToolButton* close_;
  QTimer steps_;
  std::optional<TPageSearch> search_;
  uint64_t searchPage_ = 0;
  // The match on show: its index once the search is done, and the match itself.
  std::optional<size_t> index_;
  std::optional<TFindMatch> shown_;
};
