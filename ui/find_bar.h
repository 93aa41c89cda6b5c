// The find bar: a field, a match count and buttons for the previous and next match, shown below
// the page on Ctrl+F. Typing finds the first match at or after the top row; the matching row
// becomes the content view's current row and its characters are marked while the field has the
// focus. The count and each look for the next or previous match run in short slices between the
// window's other events; while the count runs the bar says how many it has found so far.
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
  // Hides the bar and gives the focus to the page, with the last match shown selected there.
  void Close();
  void FindNext();
  void FindPrevious();

  QLineEdit& Field() { return *field_; }
  QString CountText() const;
  // How much one slice may do: `rows` rows at a time, repeated until `ms` milliseconds have gone
  // (0: once). Tests take small slices to see the search part-way.
  void SetSlice(int64_t rows, int ms);

 signals:
  // What a screen reader should say on its own: the matching row's text and the count, or that
  // nothing matches, once the count is known and each time Return or F3 asks again.
  void Announce(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Restart();
  // One slice of the count and of the look for a match asked for.
  void Continue();
  bool Busy() const;
  void Show(const TFindMatch& match);
  void Step(int direction);
  void ShowHighlight();
  void SelectShownMatch();
  void UpdateCount();
  void AnnounceMatch();
  void Forget();

  TContentView& view_;
  QLineEdit* field_;
  QLabel* count_;
  QToolButton* previous_;
  QToolButton* next_;
  QToolButton* close_;
  QTimer steps_;
  int64_t sliceRows_;
  int sliceMs_;
  std::optional<TPageSearch> search_;
  uint64_t searchPage_ = 0;
  std::optional<TFindMatch> shown_;
  // The look for the next or previous match under way, and the steps asked for after it (next
  // counts +1, previous -1).
  std::optional<TPageSearch::TSeek> seek_;
  int pending_ = 0;
  QString announced_;
};
