/*
 * Runs the find bar over the content view's rows. Each edit of the field starts a TPageSearch from
 * the top shown row, and a zero-interval timer keeps calling Continue, which works in slices of
 * sliceRows_ rows until sliceMs_ has passed. Next and previous requests add up in pending_ and are
 * served one seek at a time from the shown match. Each match found becomes shown_, the view's
 * current row and, while the field has the focus, its highlight. The search is tied to the page
 * number it began on, and a page change drops everything through Forget.
 */
#include "ui/find_bar.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include "ui/accessible_text.h"
#include "ui/content_view.h"
#include "ui/display_text.h"
#include "ui/find_field.h"
#include "ui/fixed_font.h"
#include "ui/row_text.h"

namespace {

constexpr int kFieldWidth = 320;
// Rows looked at between two looks at the clock: a row draws at most a few thousand characters.
constexpr int64_t kRowsPerStep = 32;
// The longest a slice keeps the window from painting.
constexpr int kStepMs = 8;

QToolButton* BarButton(QWidget* parent, const char* name, const QString& caption,
                       const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolTip(hint);
  button->setAccessibleName(caption);
  button->setAccessibleDescription(hint);
  // The focus stays in the field.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TFindBar::TFindBar(TContentView& view, QWidget* parent)
    : QWidget(parent), view_(view), sliceRows_(kRowsPerStep), sliceMs_(kStepMs) {
  setObjectName("FindBar");
  setFixedHeight(kHeight);
  setLayoutDirection(Qt::LeftToRight);

  field_ = new TFindField(this);
  field_->setObjectName("FindField");
  field_->setAccessibleName("Find in page");
  field_->setPlaceholderText("Find in page");
  field_->setFont(FixedFont(kFieldFontFamily, 16));
  field_->setFixedWidth(kFieldWidth);
  // The bar takes the field's keys and focus changes in its own eventFilter.
  field_->installEventFilter(this);
  previous_ = BarButton(this, "FindPrevious", "Previous", "Previous match (Shift+F3)");
  previous_->setArrowType(Qt::UpArrow);
  next_ = BarButton(this, "FindNext", "Next", "Next match (F3)");
  next_->setArrowType(Qt::DownArrow);
  count_ = new QLabel(this);
  count_->setObjectName("FindCount");
  count_->setTextFormat(Qt::PlainText);
  close_ = BarButton(this, "FindClose", "Close", "Close the find bar (Esc)");

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(4);
  row->addWidget(field_);
  row->addWidget(previous_);
  row->addWidget(next_);
  row->addSpacing(4);
  row->addWidget(count_);
  row->addStretch(1);
  row->addWidget(close_);

  // With an interval of 0 the timer fires once the event loop has handled waiting events, so
  // painting and input run between slices.
  steps_.setInterval(0);
  connect(&steps_, &QTimer::timeout, this, &TFindBar::Continue);
  // Each edit throws away the old search and its count and starts over.
  connect(field_, &QLineEdit::textChanged, this, &TFindBar::Restart);
  connect(previous_, &QToolButton::clicked, this, &TFindBar::FindPrevious);
  connect(next_, &QToolButton::clicked, this, &TFindBar::FindNext);
  connect(close_, &QToolButton::clicked, this, &TFindBar::Close);
  // The search reads the browser's rows, which a new page replaces under it.
  connect(&view_, &TContentView::PageChanged, this, &TFindBar::Forget);
  hide();
}

void TFindBar::Open() {
  show();
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
}

void TFindBar::Close() {
  if (isHidden()) return;
  hide();
  view_.SetHighlight({});
  SelectShownMatch();
  view_.setFocus(Qt::OtherFocusReason);
}

void TFindBar::SelectShownMatch() {
  // The last match stays selected in the page, as browsers leave it, ready to be copied.
  if (!shown_ || searchPage_ != view_.Page()) return;
  // Comparing the page number keeps a match from an older page from selecting a row of the new
  // one.
  const std::optional<tolvane::model::TElement> row = view_.Rows().At(shown_->Row);
  if (!row) return;
  const std::string_view drawn = DrawableText(row->Text);
  view_.MakeSelection({shown_->Row, BytesOfUnits(drawn, shown_->Start)},
                      {shown_->Row, BytesOfUnits(drawn, shown_->Start + shown_->Length)});
}

QString TFindBar::CountText() const {
  return count_->text();
}

void TFindBar::FindNext() {
  Step(+1);
}

void TFindBar::FindPrevious() {
  Step(-1);
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Shift+Return steps back, while Return and Enter step forward. Returning true keeps the
        // key from the line edit.
        Step(key->modifiers() & Qt::ShiftModifier ? -1 : +1);
        return true;
      }
      if (key->key() == Qt::Key_Escape) {
        Close();
        return true;
      }
      break;
    }
    // The highlight shows only while the field has the focus, so gaining or losing it redraws the
    // highlight.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      ShowHighlight();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TFindBar::SetSlice(int64_t rows, int ms) {
  // At least one row per step, so every slice moves the search on. With ms 0 the loop runs once,
  // because elapsed() is never below 0.
  sliceRows_ = std::max<int64_t>(1, rows);
  sliceMs_ = ms;
}

void TFindBar::Restart() {
  Forget();
  if (field_->text().isEmpty()) return;
  // The search takes the page number, so later slices can tell whether the rows were replaced.
  search_.emplace(view_.Rows(), field_->text(), view_.RowAt(0));
  searchPage_ = view_.Page();
  // The first slice runs at once, so a short page shows its first match without waiting for the
  // timer.
  Continue();
}

void TFindBar::Continue() {
  if (!search_ || searchPage_ != view_.Page()) {
    Forget();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  do {
    search_->Step(sliceRows_);
    // Until a match is shown, the first one found becomes shown. A finished search with no match
    // drops any steps asked for.
    if (!shown_) {
      if (std::optional<TFindMatch> first = search_->First())
        Show(*first);
      else if (search_->Done())
        pending_ = 0;  // nothing to step to
    }
    // Only one seek runs at a time. With pending_ at 3, the first seek brings it to 2, and the
    // other two seeks follow as each one ends.
    if (shown_ && !seek_ && pending_ != 0) {
      const int direction = pending_ > 0 ? +1 : -1;
      pending_ -= direction;
      seek_ = search_->StartSeek(*shown_, direction);
    }
    // A seek that ends without Found leaves the shown match where it was.
    if (seek_ && search_->SeekStep(*seek_, sliceRows_)) {
      if (seek_->Found) Show(*seek_->Found);
      seek_.reset();
    }
  } while (Busy() && clock.elapsed() < sliceMs_);
  UpdateCount();
  if (Busy())
    steps_.start();
  else
    steps_.stop();
}

bool TFindBar::Busy() const {
  // search_ must be set here. Steps count only once a match is shown, because until then they wait
  // for the first match.
  return !search_->Done() || seek_ || (shown_ && pending_ != 0);
}

void TFindBar::Show(const TFindMatch& match) {
  shown_ = match;
  view_.SetCurrentRow(match.Row);
  ShowHighlight();
}

void TFindBar::Step(int direction) {
  // An empty field has nothing to find, so the step is dropped.
  if (field_->text().isEmpty()) return;
  if (!search_ || searchPage_ != view_.Page()) {
    // A new page, or no search yet: start from its top row.
    Restart();
    return;
  }
  // Steps add up: F3 pressed twice before a seek ends asks for two matches on.
  pending_ += direction;
  // Clearing announced_ lets the same row and count be said again for this request.
  announced_.clear();
  Continue();
}

void TFindBar::ShowHighlight() {
  if (shown_ && field_->hasFocus())
    view_.SetHighlight({shown_->Row, shown_->Start, shown_->Length});
  else
    view_.SetHighlight({});
}

void TFindBar::UpdateCount() {
  if (!search_) {
    count_->clear();
  } else if (!search_->Done()) {
    // Exact as far as it goes: the matches counted so far.
    const uint64_t found = search_->Count();
    if (found == 0)
      count_->clear();
    else
      count_->setText(QString(found == 1 ? "At least %1 match" : "At least %1 matches").arg(found));
  } else if (search_->Count() == 0) {
    count_->setText("No matches");
  } else if (shown_) {
    // Once the count is done and a match is shown, the label gives its place and the total, such
    // as "3 of 10".
    count_->setText(QString("%1 of %2").arg(search_->IndexOf(*shown_) + 1).arg(search_->Count()));
  }
  AnnounceMatch();
}

void TFindBar::AnnounceMatch() {
  // Nothing is said while the count or a seek is still running, so only the settled result is
  // heard.
  if (!search_ || !search_->Done() || Busy()) return;
  QString said = count_->text();
  // The row's text, cut and made into a sentence, comes before the count. If the row is gone, only
  // the count is said.
  if (shown_)
    if (const auto row = view_.Rows().At(shown_->Row))
      said = AsSentence(DisplayText(DrawableText(row->Text))) + " " + said;
  if (said == announced_) return;
  announced_ = said;
  emit Announce(said);
}

void TFindBar::Forget() {
  // This leaves the bar as it is with an empty field: no search, no match, no highlight and no
  // count.
  steps_.stop();
  search_.reset();
  seek_.reset();
  pending_ = 0;
  shown_.reset();
  view_.SetHighlight({});
  count_->clear();
  announced_.clear();
}
