/*
 * A single-line address field drawn and edited by hand, so that very long texts stay cheap. The
 * text, caret (cursor_) and anchor (anchor_) live in the widget, and every edit, undo, caret move
 * and selection goes through Edit, MoveCursor or Select, each ending in Notify. Notify scrolls the
 * caret into view, reports changes to accessibility, offers the selection to middle clicks and
 * repaints. Drawing and hit tests shape only a slice of the text (TShown) starting at viewStart_,
 * drawing hidden characters as codes, with scroll_ pixels cut off at its left. Undo keeps a list
 * of steps in edits_, done_ of them applied, and separate_ ends runs of typing or erasing.
 */
#include "ui/address_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFocusEvent>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRawFont>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

#include "model/utf8.h"
#include "ui/fixed_font.h"

namespace {

// As QLineEdit: the text keeps this far from the contents' sides and top.
constexpr int kHorizontalMargin = 2;
// Only the size hints use it: this much is added above and below the font's height.
constexpr int kVerticalMargin = 1;
// Caret moves and word steps look this far around the caret, so that a run of megabytes without
// a boundary costs no more than a short one.
constexpr qsizetype kReach = 256;
// The most text laid out at once: wider than any screen unless most of it draws nothing.
constexpr qsizetype kMaxShaped = 1 << 13;

// Characters that draw nothing or reorder what follows; drawn as their code instead.
bool IsShownAsCode(char32_t c) {
  // Hidden characters as the model defines them, plus every format character (category Cf), such
  // as zero-width joiners and direction marks.
  return tolvane::model::IsHiddenCharacter(c) || QChar::category(c) == QChar::Other_Format;
}

QString CodeOf(char32_t c) {
  // At least four hex digits, zero-padded, with the whole string upper-cased. U+200B gives
  // "<U+200B>" and U+1F600 gives "<U+1F600>".
  return QStringLiteral("<U+%1>").arg(static_cast<uint>(c), 4, 16, QChar('0')).toUpper();
}

// Never between the two halves of a character.
qsizetype CharacterStart(const QString& text, qsizetype at) {
  // A position on the low half of a surrogate pair moves back to its high half. A lone low
  // surrogate stays a position of its own.
  if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() &&
      text.at(at - 1).isHighSurrogate())
    return at - 1;
  return at;
}

// Browsers' address bars drop the line breaks of a pasted or dropped address.
QString WithoutLineBreaks(QString text) {
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  return text;
}

}  // namespace

// A slice of the text as drawn: its characters, with codes in place of hidden ones, laid out.
struct TAddressEdit::TShown {
  // From and To are text positions, both character starts. The slice covers [From, To).
  qsizetype From = 0;
  qsizetype To = 0;
  // Where each position of the slice, and its end, falls in the drawn text.
  std::vector<int> At;
  // One line laid out from the drawn string. Codes stand in for hidden characters there, so drawn
  // indexes differ from text positions and go through At.
  QTextLayout Layout;

  int Drawn(qsizetype position) const {
    // Positions outside the slice clamp to its ends. At has To - From + 1 entries, the last one
    // being the drawn length.
    return At[static_cast<size_t>(std::clamp(position, From, To) - From)];
  }
  // Pixels from the slice's left edge to a position's caret.
  qreal X(qsizetype position) const { return Layout.lineAt(0).cursorToX(Drawn(position)); }
  qreal Width() const { return Layout.lineAt(0).naturalTextWidth(); }
  // The left and right of the glyphs drawn for the characters [from, to), whichever way they
  // read; the caret's place where none are.
  std::pair<qreal, qreal> Edges(qsizetype from, qsizetype to) const {
    const int first = Drawn(from);
    // The limits start crossed, so a range that draws no glyphs leaves left above right and falls
    // back to the caret places.
    qreal left = 1e300;
    qreal right = -1e300;
    // Glyph places and advances are read run by run, because right-to-left runs place glyphs out
    // of text order. The minimum and maximum over them give the outer edges.
    for (const QGlyphRun& run : Layout.lineAt(0).glyphRuns(first, Drawn(to) - first)) {
      const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
      const QList<QPointF> at = run.positions();
      for (qsizetype i = 0; i < at.size() && i < advances.size(); ++i) {
        left = std::min(left, at[i].x());
        right = std::max(right, at[i].x() + advances[i].x());
      }
    }
    if (left > right) return {X(from), X(to)};
    return {left, right};
  }
  // The position whose drawn text holds drawn index `drawn`.
  qsizetype Position(int drawn) const {
    // At never decreases, so upper_bound finds the first entry past drawn, and the one before it
    // is the position. Example: for "a" + U+200B, At is {0,1,9}; drawn 5 lies inside the code,
    // upper_bound lands on 9, and the position is From + 1. The max with 0 catches negative drawn
    // values.
    const auto after = std::upper_bound(At.begin(), At.end(), drawn);
    return From + std::max<qsizetype>(0, after - At.begin() - 1);
  }
};

TAddressEdit::TAddressEdit(const QString& homeAddress, QWidget* parent) : QWidget(parent) {
  setObjectName("edAddress");
  setAccessibleName("Address");
  // The field's font is fixed-pitch, so addresses line up character for character.
  setFont(FixedFont(kFieldFontFamily, 23));
  setToolTip(QStringLiteral("Gopher hole address in the format \"gopher://hostname:port/path\"."));
  // The home address shows greyed only while the text is empty; paintEvent draws it then.
  setPlaceholderText(homeAddress);
  // What QLineEdit sets up for itself.
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression);
  setAttribute(Qt::WA_MacShowFocusRect);
  setCursor(Qt::IBeamCursor);
  setBackgroundRole(QPalette::Base);
  setAcceptDrops(true);
  // Fixed vertically: the field is always one line high however wide it grows.
  setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
}

TAddressEdit::~TAddressEdit() = default;

// For addresses that navigation puts in. The view stays at the text's start instead of following
// the caret to the end.
void TAddressEdit::ShowAddress(const QString& address) {
  SetWhole(address, TView::Keep);
}

// The caret that SetWhole puts at the end is followed, so the tail of a long text is what shows.
void TAddressEdit::setText(const QString& text) {
  SetWhole(text, TView::FollowCaret);
}

void TAddressEdit::SetWhole(const QString& text, TView view) {
  // Taken before the change so Notify can tell whether the caret and selection moved.
  const TCaret was = Caret();
  const TChange change{0, text_, text};
  text_ = text;
  cursor_ = anchor_ = text_.size();
  // Replacing the whole text forgets the undo history, so undo never steps back into an earlier
  // address.
  edits_.clear();
  done_ = 0;
  separate_ = false;
  viewStart_ = 0;
  scroll_ = 0;
  // Remembers a Keep, so the first resize to a real width does not scroll to the caret.
  showingStart_ = view == TView::Keep;
  // The text change is reported only if the text differs. The caret jump to the end is still
  // reported either way.
  Notify(was, change.Removed != change.Inserted ? &change : nullptr, view);
}

void TAddressEdit::setPlaceholderText(const QString& text) {
  placeholder_ = text;
  update();
}

void TAddressEdit::setCursorPosition(int position) {
  // MoveCursor then snaps the clamped position onto a character start.
  MoveCursor(std::clamp<qsizetype>(position, 0, text_.size()), false);
}

QString TAddressEdit::selectedText() const {
  const qsizetype from = std::min(anchor_, cursor_);
  return text_.mid(from, std::max(anchor_, cursor_) - from);
}

int TAddressEdit::selectionStart() const {
  // -1 when nothing is selected; selectionLength is 0 then.
  return hasSelectedText() ? static_cast<int>(std::min(anchor_, cursor_)) : -1;
}

int TAddressEdit::selectionLength() const {
  return static_cast<int>(std::max(anchor_, cursor_) - std::min(anchor_, cursor_));
}

// A negative length selects backwards: the anchor stays at start and the caret goes to start +
// length. Start 5 with length -3 selects [2,5) with the caret at 2.
void TAddressEdit::setSelection(int start, int length) {
  const qsizetype from = std::clamp<qsizetype>(start, 0, text_.size());
  Select(from, std::clamp<qsizetype>(from + length, 0, text_.size()));
}

void TAddressEdit::selectAll() {
  Select(0, text_.size());
}

void TAddressEdit::deselect() {
  // Collapses onto the caret, which keeps its place.
  if (hasSelectedText()) Select(cursor_, cursor_);
}

void TAddressEdit::insert(const QString& text) {
  // Replaces the selection as typing. With an empty text it just deletes the selection, which is
  // how the menu's Delete works.
  Edit(std::min(anchor_, cursor_), std::max(anchor_, cursor_), text, TRun::Typing);
}

void TAddressEdit::undo() {
  if (done_ == 0) return;
  // Steps back over the last applied edit. Edits past done_ stay for redo until the next new edit
  // drops them.
  const TEdit& edit = edits_[--done_];
  const TCaret was = Caret();
  const TChange change{edit.At, edit.Inserted, edit.Removed};
  // The text the step inserted at At is swapped back for what it removed.
  text_.replace(edit.At, edit.Inserted.size(), edit.Removed);
  cursor_ = edit.CursorBefore;
  // Caret and anchor return to where they stood before the edit, so a removed selection comes back
  // selected, caret on the same side.
  anchor_ = edit.AnchorBefore;
  // The next typing starts a new step instead of growing the one just undone.
  separate_ = true;
  Notify(was, &change);
}

void TAddressEdit::redo() {
  if (done_ >= edits_.size()) return;
  const TEdit& edit = edits_[done_++];
  const TCaret was = Caret();
  const TChange change{edit.At, edit.Removed, edit.Inserted};
  // Reapplies edits_[done_]. The caret lands after the inserted text, with no selection.
  text_.replace(edit.At, edit.Removed.size(), edit.Inserted);
  cursor_ = anchor_ = edit.At + edit.Inserted.size();
  Notify(was, &change);
}

void TAddressEdit::cut() {
  if (!hasSelectedText()) return;
  copy();
  // A step of run None: typing or erasing that follows at that place joins it, so one undo brings
  // back the cut text and takes out what replaced it.
  Edit(std::min(anchor_, cursor_), std::max(anchor_, cursor_), QString(), TRun::None);
}

void TAddressEdit::copy() const {
  if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void TAddressEdit::paste() {
  const QString pasted = WithoutLineBreaks(QGuiApplication::clipboard()->text());
  // An empty clipboard still deletes a selection. With neither a selection nor anything to paste,
  // nothing happens. EditAlone makes the paste its own undo step.
  if (!pasted.isEmpty() || hasSelectedText()) EditAlone(pasted);
}

// Removes the text between anchor and cursor as though it were selected that way, so undo gives it
// back selected with the caret where it stood.
void TAddressEdit::Remove(qsizetype anchor, qsizetype cursor, bool toClipboard) {
  const qsizetype from = std::min(anchor, cursor);
  const qsizetype to = std::max(anchor, cursor);
  if (from == to) return;
  if (toClipboard) QGuiApplication::clipboard()->setText(text_.mid(from, to - from));
  // Selected first, as undo gives it back selected; not told, as it lasts no longer than this.
  if (cursor_ != cursor) separate_ = true;
  // Set before Edit so the step records them as its caret and anchor before.
  anchor_ = anchor;
  cursor_ = cursor;
  Edit(from, to, QString(), TRun::None);
}

bool TAddressEdit::Edit(qsizetype from, qsizetype to, const QString& with, TRun run) {
  // The text's length after the edit, used to check the limit.
  const qsizetype length = text_.size() - (to - from) + with.size();
  // An edit that shortens a text navigation put here is always welcome.
  if (length > kMaxAddressLength && length > text_.size()) {
    // Told once the edit's event is over, as the message opens a dialog.
    QMetaObject::invokeMethod(
        this, [this, length] { emit TooLong(length); }, Qt::QueuedConnection);
    // Refused: text, caret and undo history are unchanged, and the caller gets false.
    return false;
  }
  // Replacing nothing with nothing changes nothing but still counts as done.
  if (from == to && with.isEmpty()) return true;
  // A new edit drops every undone step after done_.
  edits_.resize(done_);
  const QString removed = text_.mid(from, to - from);
  // A run goes on in the step before when nothing stood between them: the same run, or the first
  // after a selection was removed.
  TEdit* last = separate_ || edits_.empty() ? nullptr : &edits_.back();
  // A different run breaks the chain, but a step of run None (a removed selection) may be joined
  // by any run.
  if (last && last->Run != TRun::None && last->Run != run) last = nullptr;
  // Typing joins when it inserts right after the text the step inserted: "a" typed at 4, then "b"
  // at 5, grow one step at 4 that inserts "ab".
  if (last && run == TRun::Typing && from == to && from == last->At + last->Inserted.size()) {
    last->Inserted += with;
    last->Run = run;
  } else if (last && run == TRun::ErasingBack && last->Inserted.isEmpty() && to == last->At) {
    last->Removed.prepend(removed);
    last->At = from;
    last->Run = run;
  } else if (last && run == TRun::ErasingForward && last->Inserted.isEmpty() && from == last->At) {
    last->Removed += removed;
    last->Run = run;
  } else {
    // Otherwise a new step, keeping the caret and anchor from before it so undo can restore them.
    edits_.push_back({from, removed, with, cursor_, anchor_, run});
  }
  // The next edit may join this one unless a caret move, undo or EditAlone sets separate_ again.
  separate_ = false;
  done_ = edits_.size();
  const TCaret was = Caret();
  text_.replace(from, to - from, with);
  // The caret lands after the inserted text, with no selection.
  cursor_ = anchor_ = from + with.size();
  const TChange change{from, removed, with};
  Notify(was, &change);
  return true;
}

bool TAddressEdit::EditAlone(const QString& with) {
  // Set before, so the edit starts a step, and again after Edit clears it, so nothing joins it. A
  // paste or drop is therefore always one undo step.
  separate_ = true;
  const bool done = Edit(std::min(anchor_, cursor_), std::max(anchor_, cursor_), with, TRun::None);
  separate_ = true;
  return done;
}

void TAddressEdit::MoveCursor(qsizetype position, bool mark) {
  // Never between the halves of a surrogate pair.
  position = CharacterStart(text_, position);
  const TCaret was = Caret();
  // A caret move ends a run of typing or erasing.
  if (position != cursor_) separate_ = true;
  cursor_ = position;
  // With mark the anchor stays and the selection grows or shrinks. Without it the selection
  // collapses onto the caret.
  if (!mark) anchor_ = cursor_;
  Notify(was, nullptr);
}

void TAddressEdit::Select(qsizetype anchor, qsizetype cursor) {
  const TCaret was = Caret();
  anchor_ = CharacterStart(text_, anchor);
  cursor_ = CharacterStart(text_, cursor);
  // Like a caret move, a selection that moves the caret ends the current typing or erasing step.
  if (cursor_ != was.Cursor) separate_ = true;
  Notify(was, nullptr);
}

void TAddressEdit::Notify(TCaret was, const TChange* change, TView view) {
  const bool moved = was.Cursor != cursor_;
  const auto [wasFrom, wasTo] = std::minmax(was.Cursor, was.Anchor);
  const qsizetype from = std::min(cursor_, anchor_);
  const qsizetype to = std::max(cursor_, anchor_);
  // The selection counts as changed only if its range differs and either the old or the new one is
  // non-empty. A caret going from 3 to 5 with no selection is a caret move, not a selection
  // change.
  const bool selection = (wasFrom != from || wasTo != to) && (wasFrom != wasTo || from != to);
  // Nothing changed, so there is nothing to report or repaint.
  if (!change && !moved && !selection) return;
  // With Keep the scroll is skipped, and the view stays where SetWhole put it.
  if (view == TView::FollowCaret) KeepCaretInView();
  {
    if (change) {
      const int at = static_cast<int>(change->At);
      // Insertions, removals and replacements are each reported with their own event kind, at the
      // change's position, with the texts involved.
      if (change->Removed.isEmpty()) {
        QAccessibleTextInsertEvent inserted(this, at, change->Inserted);
        QAccessible::updateAccessibility(&inserted);
      } else if (change->Inserted.isEmpty()) {
        QAccessibleTextRemoveEvent removed(this, at, change->Removed);
        QAccessible::updateAccessibility(&removed);
      } else {
        QAccessibleTextUpdateEvent replaced(this, at, change->Removed, change->Inserted);
        QAccessible::updateAccessibility(&replaced);
      }
    }
    if (selection) {
      QAccessibleTextSelectionEvent selected(this, static_cast<int>(from), static_cast<int>(to));
      selected.setCursorPosition(static_cast<int>(cursor_));
      QAccessible::updateAccessibility(&selected);
    }
    // After every change too, typing and erasing included: readers follow the caret by it.
    if (moved || change) {
      QAccessibleTextCursorEvent caret(this, static_cast<int>(cursor_));
      QAccessible::updateAccessibility(&caret);
    }
  }
  // Whatever selects, keys or a screen reader, offers the selection to a middle click elsewhere;
  // a mouse drag does once the button is released.
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (selection && hasSelectedText() && !selecting_ && clipboard->supportsSelection())
    clipboard->setText(selectedText(), QClipboard::Selection);
  // After typing or a move the caret shows at once and its blink starts over.
  if (change || moved) RestartBlink();
  // The input method's candidate window follows the caret.
  updateMicroFocus();
  update();
}

// Layout and view

std::unique_ptr<TAddressEdit::TShown> TAddressEdit::Shape(qsizetype from, qsizetype to) const {
  // Shapes text positions [from, to) into a fresh layout. Callers hold it only while they measure
  // or draw.
  auto shown = std::make_unique<TShown>();
  // Both ends are clamped into the text, with to no lower than from, and snapped to character
  // starts, so a slice never splits a surrogate pair.
  from = CharacterStart(text_, std::clamp<qsizetype>(from, 0, text_.size()));
  to = CharacterStart(text_, std::clamp<qsizetype>(to, from, text_.size()));
  shown->From = from;
  shown->To = to;
  // One entry per position, plus one for the end.
  shown->At.resize(static_cast<size_t>(to - from + 1));
  QString drawn;
  drawn.reserve(to - from + 1);
  QList<QTextLayout::FormatRange> codes;
  QTextCharFormat codeFormat;
  codeFormat.setForeground(palette().placeholderText());
  codeFormat.setBackground(palette().alternateBase());
  for (qsizetype i = from; i < to;) {
    char32_t c = text_.at(i).unicode();
    qsizetype units = 1;
    // A high surrogate pairs with the next unit only when both lie inside the slice; otherwise it
    // is taken alone.
    if (QChar::isHighSurrogate(c) && i + 1 < to && text_.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text_.at(i), text_.at(i + 1));
      units = 2;
    }
    const int start = static_cast<int>(drawn.size());
    shown->At[static_cast<size_t>(i - from)] = start;
    // A hidden character is replaced by its code, coloured as placeholder text on the alternate
    // base. Both halves of a pair map to the code's start, so no caret can land inside the code.
    if (IsShownAsCode(c)) {
      drawn += CodeOf(c);
      codes.append({start, static_cast<int>(drawn.size()) - start, codeFormat});
      if (units == 2) shown->At[static_cast<size_t>(i + 1 - from)] = start;
    } else {
      drawn.append(text_.constData() + i, units);
      // A visible pair is copied whole, and its low half maps one unit later, matching its place
      // in the drawn string.
      if (units == 2) shown->At[static_cast<size_t>(i + 1 - from)] = start + 1;
    }
    i += units;
  }
  // The end entry lets X and Drawn answer for the slice's end position.
  shown->At.back() = static_cast<int>(drawn.size());
  shown->Layout.setFont(font());
  shown->Layout.setText(drawn);
  // A left-to-right paragraph: runs of right-to-left letters read in their order, and as every
  // explicit control is drawn as a code, none can reorder what follows it.
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  // Trailing spaces count in the width, so the caret can sit after them and the view scrolls to
  // show them.
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  shown->Layout.setTextOption(option);
  shown->Layout.setFormats(codes);
  shown->Layout.setCacheEnabled(true);
  // A single line holds the whole slice. Every later X, cursor and glyph lookup reads lineAt(0).
  shown->Layout.beginLayout();
  shown->Layout.createLine();
  shown->Layout.endLayout();
  return shown;
}

std::unique_ptr<TAddressEdit::TShown> TAddressEdit::ShapeView() const {
  // The pixels the slice must cover: what scroll_ cuts off at the left, plus the visible width,
  // plus one.
  const int wanted = scroll_ + LineRect().width() + 1;
  const int average = std::max(1, fontMetrics().averageCharWidth());
  // First guess at the number of positions: twice the width in average characters, at least 64.
  // Wanted 600 with an average of 8 gives 150. The guess grows fourfold until it is wide enough,
  // the text ends or kMaxShaped is reached.
  qsizetype count = std::max<qsizetype>(64, 2 * wanted / average);
  for (;;) {
    auto shown = Shape(viewStart_, viewStart_ + count);
    if (shown->Width() >= wanted || shown->To >= text_.size() || count >= kMaxShaped) return shown;
    count *= 4;
  }
}

// The frame options the style draws and measures a line edit with: sunken, of the style's default
// frame width.
void TAddressEdit::InitPanel(QStyleOptionFrame* panel) const {
  panel->initFrom(this);
  panel->rect = contentsRect();
  panel->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, panel, this);
  panel->midLineWidth = 0;
  panel->state |= QStyle::State_Sunken;
  panel->features = QStyleOptionFrame::None;
}

QRect TAddressEdit::LineRect(const TShown* shown) const {
  QStyleOptionFrame panel;
  InitPanel(&panel);
  // The style's text area inside the frame, as for a line edit.
  const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  const QFontMetrics metrics = fontMetrics();
  int height = metrics.height();
  // An empty field makes room for the placeholder's height.
  if (text_.isEmpty())
    height = std::max(height, metrics.boundingRect(placeholder_).height());
  else if (shown)
    // What is drawn, codes in place of hidden characters: a font that has a glyph of its own for
    // one of those must not move the line.
    height = std::max(height, metrics.boundingRect(shown->Layout.text()).height());
  const int top = r.y() + (r.height() - height + 1) / 2;
  return QRect(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, height);
}

void TAddressEdit::KeepCaretInView() {
  // Once the view follows the caret it stops keeping the start shown for a later resize.
  showingStart_ = false;
  const int width = LineRect().width();
  // A field not yet given a width cannot scroll. resizeEvent calls this again when it gets one.
  if (width <= 0) return;
  // A caret left of the view, or at its start while the first character is partly cut off, becomes
  // the new view start with no scroll.
  if (cursor_ < viewStart_ || (cursor_ == viewStart_ && scroll_ > 0)) {
    viewStart_ = cursor_;
    scroll_ = 0;
  } else if (cursor_ - viewStart_ > kMaxShaped / 4) {
    AnchorRight(cursor_, 1);
  } else {
    const auto shown = Shape(viewStart_, cursor_);
    const int x = qRound(shown->X(cursor_));
    // Otherwise the caret's x is measured. One at or beyond the right edge scrolls the view so the
    // caret sits one pixel inside it.
    if (x - scroll_ >= width) AnchorRight(cursor_, 1);
  }
  // Then any empty room after the text's end is taken back.
  FillRight();
}

// Puts `position` `extra` pixels short of the view's right edge, or the text's start at its left.
void TAddressEdit::AnchorRight(qsizetype position, int extra) {
  const int width = LineRect().width();
  // Shapes backwards from position, 64 positions first and four times as many each round. It stops
  // once the slice is wider than the view, reaches the text's start or hits kMaxShaped.
  qsizetype count = 64;
  for (;;) {
    auto shown = Shape(position - count, position);
    const int x = qRound(shown->X(position));
    if (x + extra >= width || shown->From == 0 || count >= kMaxShaped) {
      // How far the slice's left lies beyond the view's left edge; 0 when the whole slice fits.
      scroll_ = std::max(0, x + extra - width);
      // Start at the character under the view's left edge: what is laid out stays small.
      const int left = shown->Layout.lineAt(0).xToCursor(scroll_, QTextLine::CursorOnCharacter);
      // The view then starts at that character, and scroll_ keeps only the part of it that is cut
      // off. With x 700, width 500 and extra 1, scroll is 201; if the character under 201 starts
      // at 195, scroll_ becomes 6.
      viewStart_ = shown->Position(left);
      scroll_ -= qRound(shown->X(viewStart_));
      return;
    }
    count *= 4;
  }
}

// As QLineEdit, no empty room after the text's end while some of it is scrolled out at the left.
void TAddressEdit::FillRight() {
  // Nothing is scrolled out of sight, so there is nothing to bring back.
  if (viewStart_ == 0 && scroll_ == 0) return;
  // A tail longer than kMaxShaped / 4 positions is not shaped, and the view is left as it is.
  if (text_.size() - viewStart_ > kMaxShaped / 4) return;
  const int width = LineRect().width();
  const auto shown = Shape(viewStart_, text_.size());
  const QFontMetrics metrics = fontMetrics();
  // Room for the caret, plus any glyph overhang past its cell on either side.
  const int extra =
      1 + std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
  // If the text's end would fall short of the right edge, the end is anchored there, which scrolls
  // back to the left.
  if (qRound(shown->Width()) + extra - scroll_ < width) AnchorRight(text_.size(), extra);
}

qsizetype TAddressEdit::PositionAt(int x) const {
  const auto shown = ShapeView();
  // The widget x becomes a slice x: minus the line's left, plus the scroll.
  const int drawn = shown->Layout.lineAt(0).xToCursor(x - LineRect(shown.get()).x() + scroll_);
  // xToCursor lands between drawn characters; a code counts as one character.
  const qsizetype position = shown->Position(drawn);
  // xToCursor may land on the start of a wide character, such as a code drawn as eight letters,
  // even past its middle. A point in its right half moves to the next grapheme.
  if (position < shown->To) {
    const qreal left = shown->X(position);
    const qreal right = shown->X(Grapheme(position, true));
    if (left < right && x - LineRect(shown.get()).x() + scroll_ > (left + right) / 2)
      return Grapheme(position, true);
  }
  return position;
}

QRect TAddressEdit::CharacterRect(int offset) const {
  const auto shown = ShapeView();
  // Only characters inside the shaped view have a rectangle; every other offset gets an empty one.
  if (offset < shown->From || offset >= shown->To) return {};
  const QRect line = LineRect(shown.get());
  // The glyph extent of one whole grapheme, in whichever direction it reads.
  const auto [start, end] = shown->Edges(offset, Grapheme(offset, true));
  const int left = qRound(std::min(start, end)) - scroll_ + line.x();
  const int right = qRound(std::max(start, end)) - scroll_ + line.x();
  // At least one pixel wide, so a character that draws nothing still has a place.
  return QRect(left, line.y(), std::max(1, right - left), line.height());
}

int TAddressEdit::OffsetAt(QPoint point) const {
  // A point outside the widget, or past the last character, gives -1.
  if (!rect().contains(point)) return -1;
  const auto shown = ShapeView();
  const QRect line = LineRect(shown.get());
  // CursorOnCharacter picks the character under the point, not the nearest gap between characters.
  const int drawn = shown->Layout.lineAt(0).xToCursor(point.x() - line.x() + scroll_,
                                                      QTextLine::CursorOnCharacter);
  const qsizetype position = shown->Position(drawn);
  return position < text_.size() ? static_cast<int>(position) : -1;
}

qsizetype TAddressEdit::Boundary(qsizetype position, bool forward, int type) const {
  // Only kReach positions on the side searched go to the finder. So a megabyte with no boundary
  // costs no more than 256 positions, and when no boundary is found within the window its edge is
  // returned.
  qsizetype from = forward ? position : std::max<qsizetype>(0, position - kReach);
  qsizetype to = forward ? std::min(text_.size(), position + kReach) : position;
  from = CharacterStart(text_, from);
  // The window's end is widened past a low surrogate, so it never splits a pair.
  if (to < text_.size() && text_.at(to).isLowSurrogate()) ++to;
  QTextBoundaryFinder finder(static_cast<QTextBoundaryFinder::BoundaryType>(type),
                             text_.constData() + from, to - from);
  finder.setPosition(position - from);
  const qsizetype next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
  if (next < 0) return forward ? to : from;
  return from + next;
}

qsizetype TAddressEdit::Grapheme(qsizetype position, bool forward) const {
  // At the text's ends there is nothing to step over, and the position comes back unchanged.
  if (forward ? position >= text_.size() : position <= 0) return position;
  return Boundary(position, forward, QTextBoundaryFinder::Grapheme);
}

// As QLineEdit: a run of punctuation or of other characters, then the spaces after it.
qsizetype TAddressEdit::Word(qsizetype position, bool forward) const {
  // The scan looks at most kReach characters away and stops there, even in the middle of a word.
  const qsizetype stop = forward ? std::min(text_.size(), position + kReach)
                                 : std::max<qsizetype>(0, position - kReach);
  auto separator = [this](qsizetype at) {
    return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(text_.at(at));
  };
  auto space = [this](qsizetype at) { return text_.at(at).isSpace(); };
  qsizetype at = position;
  if (forward) {
    if (at < stop && separator(at)) {
      while (at < stop && separator(at)) ++at;
    } else {
      while (at < stop && !space(at) && !separator(at)) ++at;
    }
    while (at < stop && space(at)) ++at;
    return at;
  }
  while (at > stop && space(at - 1)) --at;
  if (at > stop && separator(at - 1)) {
    while (at > stop && separator(at - 1)) --at;
  } else {
    while (at > stop && !space(at - 1) && !separator(at - 1)) --at;
  }
  return at;
}

// As QLineEdit: the run of letters, of punctuation such as "://", or of spaces at the position,
// without the spaces after it.
void TAddressEdit::SelectWordAt(qsizetype position) {
  const qsizetype start = Word(std::min(position + 1, text_.size()), false);
  qsizetype end = Word(start, true);
  while (end > position && end > start && text_.at(end - 1).isSpace()) --end;
  Select(start, end);
}

// Painting, as QLineEdit paints

void TAddressEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  InitPanel(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  // Clipped to the contents, so text scrolled past the edges never draws over the frame.
  painter.setClipRect(contents);
  const auto shown = ShapeView();
  const QRect line = LineRect(shown.get());
  const QFontMetrics metrics = fontMetrics();
  const QPalette colours = palette();
  // An empty field shows its placeholder, cut short with an ellipsis if it is wider than the line.
  if (text_.isEmpty() && !placeholder_.isEmpty()) {
    painter.setPen(colours.placeholderText().color());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(placeholder_, Qt::ElideRight, line.width()));
  }
  const QTextLine drawnLine = shown->Layout.lineAt(0);
  // The layout's ascent can differ from the font's, for instance when a fallback font draws some
  // characters. Shifting by the difference keeps the baseline where the font puts it, and scroll_
  // moves the slice left.
  const QPoint topLeft =
      line.topLeft() - QPoint(scroll_, qRound(drawnLine.ascent()) - metrics.ascent());
  painter.setPen(colours.text().color());
  QList<QTextLayout::FormatRange> selections;
  if (hasSelectedText()) {
    QTextLayout::FormatRange selected;
    // Both ends map to drawn indexes clamped to the slice, so a selection reaching outside the
    // view is drawn up to the slice's edges.
    selected.start = shown->Drawn(std::min(anchor_, cursor_));
    selected.length = shown->Drawn(std::max(anchor_, cursor_)) - selected.start;
    selected.format.setBackground(colours.brush(QPalette::Highlight));
    selected.format.setForeground(colours.brush(QPalette::HighlightedText));
    // A selection that is empty in drawn terms is skipped.
    if (selected.length > 0) selections.append(selected);
  }
  shown->Layout.draw(&painter, topLeft, selections, contents);
  // As QLineEdit, the caret shows beside a selection made after the focus came.
  if (hasFocus() && caretOn_ && cursor_ >= shown->From && cursor_ <= shown->To)
    shown->Layout.drawCursor(&painter, topLeft, shown->Drawn(cursor_),
                             style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
}

void TAddressEdit::RestartBlink() {
  // Without focus the caret stays hidden and the timer off.
  if (!hasFocus()) return;
  caretOn_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  // Half the flash time is spent on and half off. A flash time below 2 stops the timer and leaves
  // the caret steadily on.
  if (flash >= 2)
    blink_.start(flash / 2, this);
  else
    blink_.stop();
}

void TAddressEdit::timerEvent(QTimerEvent* event) {
  // Timers other than the blink go to the base class.
  if (event->timerId() != blink_.timerId()) return QWidget::timerEvent(event);
  caretOn_ = !caretOn_;
  update();
}

// Keyboard

bool TAddressEdit::event(QEvent* event) {
  // Accepting the override keeps the window's shortcut from firing, and the key then arrives as a
  // key press for HandleKey.
  if (event->type() == QEvent::ShortcutOverride) {
    // The keys the field acts on are its own, not the window's shortcuts.
    auto* key = static_cast<QKeyEvent*>(event);
    static const QKeySequence::StandardKey kEditing[] = {
        QKeySequence::Copy,
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Redo,
        QKeySequence::Undo,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::MoveToStartOfDocument,
        QKeySequence::MoveToEndOfDocument,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,
        QKeySequence::SelectAll,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::MoveToStartOfLine,
        QKeySequence::MoveToEndOfLine,
        QKeySequence::MoveToStartOfBlock,
        QKeySequence::MoveToEndOfBlock,
    };
    const bool editing =
        std::any_of(std::begin(kEditing), std::end(kEditing),
                    [key](QKeySequence::StandardKey k) { return key->matches(k); });
    const Qt::KeyboardModifiers plain =
        key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Ctrl+U, with or without Shift or keypad, is the field's: HandleKey clears the line with it.
    bool own = editing || (plain == Qt::ControlModifier && key->key() == Qt::Key_U);
    if (!own && plain == Qt::NoModifier) {
      // Plain keys with codes below Escape are the character keys, so a letter that is also a
      // window shortcut still types.
      own = key->key() < Qt::Key_Escape || key->key() == Qt::Key_Delete ||
            key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
            key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left ||
            key->key() == Qt::Key_Right;
    }
    if (own) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void TAddressEdit::keyPressEvent(QKeyEvent* event) {
  // An ignored key goes on to the parent widgets.
  if (HandleKey(event))
    event->accept();
  else
    event->ignore();
}

// Returns whether the field acted on the key. The tests run in order and the first match wins.
bool TAddressEdit::HandleKey(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit returnPressed();
    // As QLineEdit: the window may act on Return too.
    return false;
  }
  // The selection's range at the time of the key, used by the caret and delete keys below.
  const qsizetype from = std::min(anchor_, cursor_);
  const qsizetype to = std::max(anchor_, cursor_);
  if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (event->matches(QKeySequence::Redo)) {
    redo();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
    // From the caret to the end, kept on the clipboard, as one step.
    Remove(cursor_, text_.size(), true);
  } else if (event->matches(QKeySequence::DeleteCompleteLine) ||
             (event->key() == Qt::Key_U &&
              (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)) {
    // Ctrl+U, as a field on X11 clears the line, keeping it on the clipboard.
    Remove(0, text_.size(), true);
  } else if (event->matches(QKeySequence::MoveToStartOfLine) ||
             event->matches(QKeySequence::MoveToStartOfBlock) ||
             event->matches(QKeySequence::MoveToStartOfDocument)) {
    // Home and End with their line and document forms all go to the text's ends, since there is
    // only one line.
    MoveCursor(0, false);
  } else if (event->matches(QKeySequence::MoveToEndOfLine) ||
             event->matches(QKeySequence::MoveToEndOfBlock) ||
             event->matches(QKeySequence::MoveToEndOfDocument)) {
    MoveCursor(text_.size(), false);
  } else if (event->matches(QKeySequence::SelectStartOfLine) ||
             event->matches(QKeySequence::SelectStartOfBlock) ||
             event->matches(QKeySequence::SelectStartOfDocument)) {
    MoveCursor(0, true);
  } else if (event->matches(QKeySequence::SelectEndOfLine) ||
             event->matches(QKeySequence::SelectEndOfBlock) ||
             event->matches(QKeySequence::SelectEndOfDocument)) {
    MoveCursor(text_.size(), true);
  } else if (event->matches(QKeySequence::MoveToNextChar)) {
    // A selection ends at its edge.
    MoveCursor(hasSelectedText() ? to : Grapheme(cursor_, true), false);
  } else if (event->matches(QKeySequence::MoveToPreviousChar)) {
    MoveCursor(hasSelectedText() ? from : Grapheme(cursor_, false), false);
  } else if (event->matches(QKeySequence::SelectNextChar)) {
    // Shift with arrows moves the caret one grapheme and leaves the anchor, growing or shrinking
    // the selection.
    MoveCursor(Grapheme(cursor_, true), true);
  } else if (event->matches(QKeySequence::SelectPreviousChar)) {
    MoveCursor(Grapheme(cursor_, false), true);
  } else if (event->matches(QKeySequence::MoveToNextWord)) {
    // Word moves use Word, which looks at most kReach characters away.
    MoveCursor(Word(cursor_, true), false);
  } else if (event->matches(QKeySequence::MoveToPreviousWord)) {
    MoveCursor(Word(cursor_, false), false);
  } else if (event->matches(QKeySequence::SelectNextWord)) {
    MoveCursor(Word(cursor_, true), true);
  } else if (event->matches(QKeySequence::SelectPreviousWord)) {
    MoveCursor(Word(cursor_, false), true);
  } else if (hasSelectedText() &&
             (event->matches(QKeySequence::Delete) ||
              event->matches(QKeySequence::DeleteStartOfWord) ||
              event->matches(QKeySequence::DeleteEndOfWord) ||
              (event->key() == Qt::Key_Backspace &&
               (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0))) {
    // With a selection, Delete, the word deletes and Backspace all just remove it, as one step
    // that later typing can join.
    Edit(from, to, QString(), TRun::None);
  } else if (event->matches(QKeySequence::Delete)) {
    // One grapheme forward. Repeated Delete presses join into one step.
    Edit(cursor_, Grapheme(cursor_, true), QString(), TRun::ErasingForward);
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    // Erases back to the word's start. Remove records it as a selection, so undo gives it back
    // selected.
    Remove(cursor_, Word(cursor_, false), false);
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    Remove(cursor_, Word(cursor_, true), false);
  } else if (event->key() == Qt::Key_Backspace &&
             (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
    // One character back, both halves of one outside the BMP.
    if (cursor_ > 0)
      Edit(CharacterStart(text_, cursor_ - 1), cursor_, QString(), TRun::ErasingBack);
  } else {
    const QString typed = event->text();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Alt+letter is the menus' (AltGr, or Ctrl+Alt on some keyboards, types).
    const bool alt = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
    // No text, plain Ctrl or Ctrl+Shift, or Alt without Ctrl: not for the field, so it is left for
    // the window.
    if (typed.isEmpty() || mods == Qt::ControlModifier ||
        mods == (Qt::ControlModifier | Qt::ShiftModifier) || alt)
      return false;
    const QChar first = typed.at(0);
    // Control characters are refused. Format and private-use characters type, and so does a high
    // surrogate, as the first half of a character outside the BMP.
    if (!first.isPrint() && first.category() != QChar::Other_Format &&
        first.category() != QChar::Other_PrivateUse && !first.isHighSurrogate())
      return false;
    // Replaces any selection and joins a typing run that ends here.
    Edit(from, to, typed, TRun::Typing);
  }
  return true;
}

void TAddressEdit::inputMethodEvent(QInputMethodEvent* event) {
  qsizetype from = std::min(anchor_, cursor_);
  qsizetype to = std::max(anchor_, cursor_);
  // Replacement offsets count from the caret and move or widen the range the commit replaces,
  // clamped into the text. With the caret at 10, start -2 and length 2 replace [8,10).
  if (event->replacementLength() > 0 || event->replacementStart() != 0) {
    from = std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, text_.size());
    to = std::clamp<qsizetype>(from + event->replacementLength(), from, text_.size());
  }
  // As QLineEdit, each commit begins a step; typing after it goes on in that step.
  if (!event->commitString().isEmpty() || from != to) {
    separate_ = true;
    Edit(from, to, event->commitString(), TRun::Typing);
  }
  // Accepted even when nothing is committed, so the event is not passed on.
  event->accept();
}

QVariant TAddressEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The text around the caret, enough for an input method, never megabytes of it.
  const qsizetype around = std::max<qsizetype>(0, cursor_ - kReach);
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle: {
      const auto shown = ShapeView();
      const QRect line = LineRect(shown.get());
      const int x =
          cursor_ >= shown->From && cursor_ <= shown->To ? qRound(shown->X(cursor_)) - scroll_ : 0;
      return QRect(line.x() + x, line.y(), 1, line.height());
    }
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      // Positions count from the surrounding text's start (around), not from the text's start;
      // ImAbsolutePosition gives the real one.
      return static_cast<int>(cursor_ - around);
    case Qt::ImAnchorPosition:
      // The anchor is clamped into the window: caret 1000 with anchor 0 gives around 744, and the
      // anchor is reported as 0.
      return static_cast<int>(std::clamp(anchor_, around, cursor_ + kReach) - around);
    case Qt::ImSurroundingText:
      return text_.mid(around, cursor_ + kReach - around);
    case Qt::ImCurrentSelection:
      return selectedText().left(kReach);
    case Qt::ImAbsolutePosition:
      return static_cast<int>(cursor_);
    case Qt::ImTextBeforeCursor:
      return text_.mid(around, cursor_ - around);
    case Qt::ImTextAfterCursor:
      return text_.mid(cursor_, kReach);
    case Qt::ImMaximumTextLength:
      return static_cast<int>(kMaxAddressLength);
    case Qt::ImReadOnly:
      return false;
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhNone);
    default:
      return QWidget::inputMethodQuery(query);
  }
}

// Focus

void TAddressEdit::focusInEvent(QFocusEvent* event) {
  // Tab and the window's keys for the field select the address, as in a browser's address bar.
  const Qt::FocusReason reason = event->reason();
  // A mouse click does not select everything, and a selection already there is kept.
  if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
       reason == Qt::ShortcutFocusReason) &&
      !hasSelectedText())
    selectAll();
  // The caret shows at once when focus arrives.
  RestartBlink();
  update();
  QWidget::focusInEvent(event);
}

void TAddressEdit::focusOutEvent(QFocusEvent* event) {
  blink_.stop();
  caretOn_ = false;
  // Switching windows or opening a popup, such as the context menu, keeps the selection; any other
  // loss of focus drops it.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    deselect();
  update();
  QWidget::focusOutEvent(event);
}

// Mouse

void TAddressEdit::mousePressEvent(QMouseEvent* event) {
  // Taken for every button: both the middle-click paste and a left click use it.
  const qsizetype at = PositionAt(qRound(event->position().x()));
  if (event->button() == Qt::MiddleButton) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Middle click pastes the selection clipboard at the click as one undo step. Where there is no
    // selection clipboard it does nothing.
    if (clipboard->supportsSelection()) {
      MoveCursor(at, false);
      EditAlone(WithoutLineBreaks(clipboard->text(QClipboard::Selection)));
    }
    return;
  }
  // Other buttons go to the base class.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // A click soon after a double click, and near it, selects everything.
  if (doubleClickAt_ >= 0 &&
      QDateTime::currentMSecsSinceEpoch() - doubleClickAt_ < QApplication::doubleClickInterval() &&
      (event->position().toPoint() - doubleClickPoint_).manhattanLength() <
          QApplication::startDragDistance()) {
    // Reset, so a fourth click starts over as a plain click.
    doubleClickAt_ = -1;
    selectAll();
    return;
  }
  // While the drag lasts, Notify does not offer the changing selection to middle clicks.
  selecting_ = true;
  // Shift extends the selection from the anchor to the click.
  MoveCursor(at, event->modifiers() & Qt::ShiftModifier);
}

void TAddressEdit::mouseMoveEvent(QMouseEvent* event) {
  // Only a drag whose left press began in this field moves the caret.
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  MoveCursor(PositionAt(qRound(event->position().x())), true);
}

void TAddressEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // The drag is over: its selection is offered to middle clicks now.
  selecting_ = false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (hasSelectedText() && clipboard->supportsSelection())
    clipboard->setText(selectedText(), QClipboard::Selection);
}

void TAddressEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  selecting_ = false;
  // Selects the run under the click, then remembers the time and place so a third click soon after
  // selects everything.
  SelectWordAt(PositionAt(qRound(event->position().x())));
  doubleClickAt_ = QDateTime::currentMSecsSinceEpoch();
  doubleClickPoint_ = event->position().toPoint();
  selecting_ = false;
}

void TAddressEdit::contextMenuEvent(QContextMenuEvent* event) {
  // Built anew each time it opens, so the enabled states reflect that moment. The shortcuts shown
  // name the keys HandleKey acts on.
  QMenu menu(this);
  auto add = [&](const QString& caption, const char* name, QKeySequence::StandardKey key,
                 bool enabled, auto act) {
    QAction* action = menu.addAction(caption, this, act);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setEnabled(enabled);
  };
  add(tr("&Undo"), "edit-undo", QKeySequence::Undo, isUndoAvailable(), [this] { undo(); });
  add(tr("&Redo"), "edit-redo", QKeySequence::Redo, isRedoAvailable(), [this] { redo(); });
  menu.addSeparator();
  add(tr("Cu&t"), "edit-cut", QKeySequence::Cut, hasSelectedText(), [this] { cut(); });
  add(tr("&Copy"), "edit-copy", QKeySequence::Copy, hasSelectedText(), [this] { copy(); });
  // Enabled only by clipboard text, though paste would also delete a selection.
  add(tr("&Paste"), "edit-paste", QKeySequence::Paste,
      !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
  // Replacing the selection with nothing deletes it as one step.
  add(tr("Delete"), "edit-delete", QKeySequence::UnknownKey, hasSelectedText(),
      [this] { insert(QString()); });
  menu.addSeparator();
  // Off when the text is empty or already selected whole.
  add(tr("Select All"), "select-all", QKeySequence::SelectAll,
      !text_.isEmpty() && selectionLength() != text_.size(), [this] { selectAll(); });
  menu.exec(event->globalPos());
}

void TAddressEdit::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry text are accepted, both on entering and while moving.
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void TAddressEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void TAddressEdit::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText()) return;
  // The caret goes to the drop point, then the text goes in as one undo step, and focus is taken
  // with it.
  MoveCursor(PositionAt(qRound(event->position().x())), false);
  EditAlone(WithoutLineBreaks(event->mimeData()->text()));
  event->acceptProposedAction();
  setFocus(Qt::MouseFocusReason);
}

void TAddressEdit::resizeEvent(QResizeEvent* event) {
  // A text set before the field had its width is shown as it would have been.
  if (event->oldSize().width() <= 0 && !showingStart_)
    KeepCaretInView();
  else
    FillRight();
  QWidget::resizeEvent(event);
}

void TAddressEdit::changeEvent(QEvent* event) {
  // A new font or style changes every width, so the empty room after the end is checked again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    FillRight();
    update();
  }
  QWidget::changeEvent(event);
}

QSize TAddressEdit::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  // Room for 17 "x" characters and at least 14 pixels of text height, then grown by the style's
  // frame.
  const int height = std::max(metrics.height(), 14) + 2 * kVerticalMargin;
  const int width = metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * kHorizontalMargin;
  QStyleOptionFrame panel;
  InitPanel(&panel);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, QSize(width, height), this);
}

QSize TAddressEdit::minimumSizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  // The minimum holds one of the font's widest characters, with the larger of the margins and the
  // font's leading.
  const int height = metrics.height() + std::max(2 * kVerticalMargin, metrics.leading());
  const int width = metrics.maxWidth();
  QStyleOptionFrame panel;
  InitPanel(&panel);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, QSize(width, height), this);
}
