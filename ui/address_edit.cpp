#include "ui/address_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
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
constexpr int kVerticalMargin = 1;
// Caret moves and word steps look this far around the caret, so that a run of megabytes without
// a boundary costs no more than a short one.
constexpr qsizetype kReach = 256;
// The most text laid out at once: wider than any screen unless most of it draws nothing.
constexpr qsizetype kMaxShaped = 1 << 13;
// Starts everything drawn left to right, in the order held: no character can reorder the rest
// (those that could change it back are drawn as codes).
constexpr char16_t kLeftToRightOverride = 0x202D;

// Characters that draw nothing or reorder what follows; drawn as their code instead.
bool IsShownAsCode(char32_t c) {
  return tolvane::model::IsHiddenCharacter(c) || QChar::category(c) == QChar::Other_Format;
}

QString CodeOf(char32_t c) {
  return QStringLiteral("<U+%1>").arg(static_cast<uint>(c), 4, 16, QChar('0')).toUpper();
}

// Never between the two halves of a character.
qsizetype CharacterStart(const QString& text, qsizetype at) {
  if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() &&
      text.at(at - 1).isHighSurrogate())
    return at - 1;
  return at;
}

}  // namespace

// A slice of the text as drawn: its characters, with codes in place of hidden ones, laid out.
struct TAddressEdit::TShown {
  qsizetype From = 0;
  qsizetype To = 0;
  // Where each position of the slice, and its end, falls in the drawn text.
  std::vector<int> At;
  QTextLayout Layout;

  int Drawn(qsizetype position) const {
    return At[static_cast<size_t>(std::clamp(position, From, To) - From)];
  }
  qreal X(qsizetype position) const { return Layout.lineAt(0).cursorToX(Drawn(position)); }
  qreal Width() const { return Layout.lineAt(0).naturalTextWidth(); }
  // The position whose drawn text holds drawn index `drawn`.
  qsizetype Position(int drawn) const {
    const auto after = std::upper_bound(At.begin(), At.end(), drawn);
    return From + std::max<qsizetype>(0, after - At.begin() - 1);
  }
};

TAddressEdit::TAddressEdit(const QString& homeAddress, QWidget* parent) : QWidget(parent) {
  setObjectName("edAddress");
  setAccessibleName("Address");
  setFont(FixedFont(kFieldFontFamily, 23));
  setToolTip(QStringLiteral("Gopher hole address in the format \"gopher://hostname:port/path\"."));
  setPlaceholderText(homeAddress);
  // What QLineEdit sets up for itself.
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression);
  setAttribute(Qt::WA_MacShowFocusRect);
  setCursor(Qt::IBeamCursor);
  setBackgroundRole(QPalette::Base);
  setAcceptDrops(true);
  setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
}

TAddressEdit::~TAddressEdit() = default;

void TAddressEdit::ShowAddress(const QString& address) {
  setText(address);
  viewStart_ = 0;
  scroll_ = 0;
  showingStart_ = true;
  update();
}

void TAddressEdit::setText(const QString& text) {
  const QString before = text_;
  const qsizetype oldCursor = cursor_;
  const bool hadSelection = hasSelectedText();
  text_ = text;
  cursor_ = anchor_ = text_.size();
  edits_.clear();
  done_ = 0;
  if (QAccessible::isActive() && before != text_) {
    QAccessibleTextUpdateEvent changed(this, 0, before, text_);
    QAccessible::updateAccessibility(&changed);
  }
  if (before != text_) emit textChanged(text_);
  if (hadSelection) emit selectionChanged();
  if (oldCursor != cursor_)
    emit cursorPositionChanged(static_cast<int>(oldCursor), static_cast<int>(cursor_));
  viewStart_ = 0;
  scroll_ = 0;
  KeepCaretInView();
  update();
}

void TAddressEdit::setPlaceholderText(const QString& text) {
  placeholder_ = text;
  update();
}

void TAddressEdit::setCursorPosition(int position) {
  MoveCursor(std::clamp<qsizetype>(position, 0, text_.size()), false);
}

QString TAddressEdit::selectedText() const {
  const qsizetype from = std::min(anchor_, cursor_);
  return text_.mid(from, std::max(anchor_, cursor_) - from);
}

int TAddressEdit::selectionStart() const {
  return hasSelectedText() ? static_cast<int>(std::min(anchor_, cursor_)) : -1;
}

int TAddressEdit::selectionLength() const {
  return static_cast<int>(std::max(anchor_, cursor_) - std::min(anchor_, cursor_));
}

void TAddressEdit::setSelection(int start, int length) {
  const qsizetype from = std::clamp<qsizetype>(start, 0, text_.size());
  const qsizetype to = std::clamp<qsizetype>(from + length, 0, text_.size());
  anchor_ = from;
  MoveCursor(to, true);
  emit selectionChanged();
}

void TAddressEdit::selectAll() {
  anchor_ = 0;
  MoveCursor(text_.size(), true);
  emit selectionChanged();
}

void TAddressEdit::deselect() {
  if (!hasSelectedText()) return;
  anchor_ = cursor_;
  emit selectionChanged();
  update();
}

void TAddressEdit::insert(const QString& text) {
  Edit(std::min(anchor_, cursor_), std::max(anchor_, cursor_), text);
}

void TAddressEdit::undo() {
  if (done_ == 0) return;
  const TEdit& edit = edits_[--done_];
  const QString before = text_;
  text_.replace(edit.At, edit.Inserted.size(), edit.Removed);
  anchor_ = edit.AnchorBefore;
  const qsizetype old = cursor_;
  cursor_ = edit.CursorBefore;
  Changed(before);
  emit cursorPositionChanged(static_cast<int>(old), static_cast<int>(cursor_));
}

void TAddressEdit::redo() {
  if (done_ >= edits_.size()) return;
  const TEdit& edit = edits_[done_++];
  const QString before = text_;
  text_.replace(edit.At, edit.Removed.size(), edit.Inserted);
  const qsizetype old = cursor_;
  cursor_ = anchor_ = edit.At + edit.Inserted.size();
  Changed(before);
  emit cursorPositionChanged(static_cast<int>(old), static_cast<int>(cursor_));
}

void TAddressEdit::cut() {
  if (!hasSelectedText()) return;
  copy();
  insert(QString());
}

void TAddressEdit::copy() const {
  if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void TAddressEdit::paste() {
  const QString pasted = QGuiApplication::clipboard()->text();
  if (!pasted.isEmpty() || hasSelectedText()) insert(pasted);
}

bool TAddressEdit::Edit(qsizetype from, qsizetype to, const QString& with, bool typing) {
  const qsizetype length = text_.size() - (to - from) + with.size();
  // An edit that shortens a text navigation put here is always welcome.
  if (length > kMaxAddressLength && length > text_.size()) {
    // Told once the edit's event is over, as the message opens a dialog.
    QMetaObject::invokeMethod(
        this, [this, length] { emit TooLong(length); }, Qt::QueuedConnection);
    return false;
  }
  if (from == to && with.isEmpty()) return true;
  edits_.resize(done_);
  TEdit* last = edits_.empty() ? nullptr : &edits_.back();
  // A run of typing, or of erasing, is undone at once, as in QLineEdit.
  const bool erasing = with.isEmpty() && last && last->Inserted.isEmpty();
  if (typing && last && from == to && last->At + last->Inserted.size() == from &&
      !last->Inserted.isEmpty() && last->Removed.isEmpty()) {
    last->Inserted += with;
  } else if (erasing && to == last->At) {
    last->Removed.prepend(text_.mid(from, to - from));
    last->At = from;
  } else if (erasing && from == last->At) {
    last->Removed += text_.mid(from, to - from);
  } else {
    edits_.push_back({from, text_.mid(from, to - from), with, cursor_, anchor_});
  }
  done_ = edits_.size();
  Apply(from, to, with);
  return true;
}

void TAddressEdit::Apply(qsizetype from, qsizetype to, const QString& with) {
  const QString before = text_;
  const QString removed = text_.mid(from, to - from);
  text_.replace(from, to - from, with);
  const qsizetype old = cursor_;
  const bool hadSelection = hasSelectedText();
  cursor_ = anchor_ = from + with.size();
  if (QAccessible::isActive()) {
    const int at = static_cast<int>(from);
    if (removed.isEmpty()) {
      QAccessibleTextInsertEvent inserted(this, at, with);
      QAccessible::updateAccessibility(&inserted);
    } else if (with.isEmpty()) {
      QAccessibleTextRemoveEvent gone(this, at, removed);
      QAccessible::updateAccessibility(&gone);
    } else {
      QAccessibleTextUpdateEvent replaced(this, at, removed, with);
      QAccessible::updateAccessibility(&replaced);
    }
  }
  emit textEdited(text_);
  if (before != text_) emit textChanged(text_);
  if (hadSelection) emit selectionChanged();
  if (old != cursor_) emit cursorPositionChanged(static_cast<int>(old), static_cast<int>(cursor_));
  KeepCaretInView();
  RestartBlink();
  update();
}

void TAddressEdit::Changed(const QString& before) {
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent changed(this, 0, before, text_);
    QAccessible::updateAccessibility(&changed);
  }
  emit textEdited(text_);
  emit textChanged(text_);
  KeepCaretInView();
  RestartBlink();
  update();
}

void TAddressEdit::MoveCursor(qsizetype position, bool mark) {
  position = CharacterStart(text_, position);
  const qsizetype old = cursor_;
  const bool hadSelection = hasSelectedText();
  cursor_ = position;
  if (!mark) anchor_ = cursor_;
  if (hadSelection != hasSelectedText() || (mark && old != cursor_)) emit selectionChanged();
  if (old != cursor_) {
    emit cursorPositionChanged(static_cast<int>(old), static_cast<int>(cursor_));
    if (QAccessible::isActive()) {
      QAccessibleTextCursorEvent moved(this, static_cast<int>(cursor_));
      QAccessible::updateAccessibility(&moved);
    }
  }
  if (mark && QAccessible::isActive()) {
    QAccessibleTextSelectionEvent selected(this, static_cast<int>(std::min(anchor_, cursor_)),
                                           static_cast<int>(std::max(anchor_, cursor_)));
    QAccessible::updateAccessibility(&selected);
  }
  KeepCaretInView();
  RestartBlink();
  update();
}

// Layout and view

std::unique_ptr<TAddressEdit::TShown> TAddressEdit::Shape(qsizetype from, qsizetype to) const {
  auto shown = std::make_unique<TShown>();
  from = CharacterStart(text_, std::clamp<qsizetype>(from, 0, text_.size()));
  to = CharacterStart(text_, std::clamp<qsizetype>(to, from, text_.size()));
  shown->From = from;
  shown->To = to;
  shown->At.resize(static_cast<size_t>(to - from + 1));
  QString drawn;
  drawn.reserve(to - from + 1);
  // Only where some character would be drawn right to left: the override marks the caret.
  const bool reordering = std::any_of(text_.cbegin() + from, text_.cbegin() + to, [](QChar c) {
    const QChar::Direction direction = c.direction();
    return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN ||
           c.isSurrogate();
  });
  if (reordering) drawn += QChar(kLeftToRightOverride);
  QList<QTextLayout::FormatRange> codes;
  QTextCharFormat codeFormat;
  codeFormat.setForeground(palette().placeholderText());
  codeFormat.setBackground(palette().alternateBase());
  for (qsizetype i = from; i < to;) {
    char32_t c = text_.at(i).unicode();
    qsizetype units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < to && text_.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text_.at(i), text_.at(i + 1));
      units = 2;
    }
    const int start = static_cast<int>(drawn.size());
    shown->At[static_cast<size_t>(i - from)] = start;
    if (IsShownAsCode(c)) {
      drawn += CodeOf(c);
      codes.append({start, static_cast<int>(drawn.size()) - start, codeFormat});
      if (units == 2) shown->At[static_cast<size_t>(i + 1 - from)] = start;
    } else {
      drawn.append(text_.constData() + i, units);
      if (units == 2) shown->At[static_cast<size_t>(i + 1 - from)] = start + 1;
    }
    i += units;
  }
  shown->At.back() = static_cast<int>(drawn.size());
  shown->Layout.setFont(font());
  shown->Layout.setText(drawn);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  shown->Layout.setTextOption(option);
  shown->Layout.setFormats(codes);
  shown->Layout.setCacheEnabled(true);
  shown->Layout.beginLayout();
  shown->Layout.createLine();
  shown->Layout.endLayout();
  return shown;
}

std::unique_ptr<TAddressEdit::TShown> TAddressEdit::ShapeView() const {
  const int wanted = scroll_ + LineRect().width() + 1;
  const int average = std::max(1, fontMetrics().averageCharWidth());
  qsizetype count = std::max<qsizetype>(64, 2 * wanted / average);
  for (;;) {
    auto shown = Shape(viewStart_, viewStart_ + count);
    if (shown->Width() >= wanted || shown->To >= text_.size() || count >= kMaxShaped) return shown;
    count *= 4;
  }
}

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
  const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  const QFontMetrics metrics = fontMetrics();
  int height = metrics.height();
  if (text_.isEmpty())
    height = std::max(height, metrics.boundingRect(placeholder_).height());
  else if (shown)
    height = std::max(
        height, metrics.boundingRect(text_.mid(shown->From, shown->To - shown->From)).height());
  const int top = r.y() + (r.height() - height + 1) / 2;
  return QRect(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, height);
}

void TAddressEdit::KeepCaretInView() {
  showingStart_ = false;
  const int width = LineRect().width();
  if (width <= 0) return;
  if (cursor_ < viewStart_ || (cursor_ == viewStart_ && scroll_ > 0)) {
    viewStart_ = cursor_;
    scroll_ = 0;
  } else if (cursor_ - viewStart_ > kMaxShaped / 4) {
    AnchorRight(cursor_, 1);
  } else {
    const auto shown = Shape(viewStart_, cursor_);
    const int x = qRound(shown->X(cursor_));
    if (x - scroll_ >= width) AnchorRight(cursor_, 1);
  }
  FillRight();
}

// Puts `position` `extra` pixels short of the view's right edge, or the text's start at its left.
void TAddressEdit::AnchorRight(qsizetype position, int extra) {
  const int width = LineRect().width();
  qsizetype count = 64;
  for (;;) {
    auto shown = Shape(position - count, position);
    const int x = qRound(shown->X(position));
    if (x + extra >= width || shown->From == 0 || count >= kMaxShaped) {
      scroll_ = std::max(0, x + extra - width);
      // Start at the character under the view's left edge: what is laid out stays small.
      const int left = shown->Layout.lineAt(0).xToCursor(scroll_, QTextLine::CursorOnCharacter);
      viewStart_ = shown->Position(left);
      scroll_ -= qRound(shown->X(viewStart_));
      return;
    }
    count *= 4;
  }
}

// As QLineEdit, no empty room after the text's end while some of it is scrolled out at the left.
void TAddressEdit::FillRight() {
  if (viewStart_ == 0 && scroll_ == 0) return;
  if (text_.size() - viewStart_ > kMaxShaped / 4) return;
  const int width = LineRect().width();
  const auto shown = Shape(viewStart_, text_.size());
  const QFontMetrics metrics = fontMetrics();
  const int extra =
      1 + std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
  if (qRound(shown->Width()) + extra - scroll_ < width) AnchorRight(text_.size(), extra);
}

qsizetype TAddressEdit::PositionAt(int x) const {
  const auto shown = ShapeView();
  const int drawn = shown->Layout.lineAt(0).xToCursor(x - LineRect(shown.get()).x() + scroll_);
  // xToCursor lands between drawn characters; a code counts as one character.
  const qsizetype position = shown->Position(drawn);
  if (position < shown->To) {
    const qreal left = shown->X(position);
    const qreal right = shown->X(Grapheme(position, true));
    if (x - LineRect(shown.get()).x() + scroll_ > (left + right) / 2)
      return Grapheme(position, true);
  }
  return position;
}

QRect TAddressEdit::CharacterRect(int offset) const {
  const auto shown = ShapeView();
  if (offset < shown->From || offset >= shown->To) return {};
  const QRect line = LineRect(shown.get());
  const int left = qRound(shown->X(offset)) - scroll_ + line.x();
  const int right = qRound(shown->X(Grapheme(offset, true))) - scroll_ + line.x();
  return QRect(left, line.y(), std::max(1, right - left), line.height());
}

int TAddressEdit::OffsetAt(QPoint point) const {
  if (!rect().contains(point)) return -1;
  const auto shown = ShapeView();
  const QRect line = LineRect(shown.get());
  const int drawn = shown->Layout.lineAt(0).xToCursor(point.x() - line.x() + scroll_,
                                                      QTextLine::CursorOnCharacter);
  const qsizetype position = shown->Position(drawn);
  return position < text_.size() ? static_cast<int>(position) : -1;
}

qsizetype TAddressEdit::Boundary(qsizetype position, bool forward, int type) const {
  qsizetype from = forward ? position : std::max<qsizetype>(0, position - kReach);
  qsizetype to = forward ? std::min(text_.size(), position + kReach) : position;
  from = CharacterStart(text_, from);
  if (to < text_.size() && text_.at(to).isLowSurrogate()) ++to;
  QTextBoundaryFinder finder(static_cast<QTextBoundaryFinder::BoundaryType>(type),
                             text_.constData() + from, to - from);
  finder.setPosition(position - from);
  const qsizetype next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
  if (next < 0) return forward ? to : from;
  return from + next;
}

qsizetype TAddressEdit::Grapheme(qsizetype position, bool forward) const {
  if (forward ? position >= text_.size() : position <= 0) return position;
  return Boundary(position, forward, QTextBoundaryFinder::Grapheme);
}

// As QLineEdit: a run of punctuation or of other characters, then the spaces after it.
qsizetype TAddressEdit::Word(qsizetype position, bool forward) const {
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

// Painting, as QLineEdit paints

void TAddressEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  InitPanel(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  painter.setClipRect(contents);
  const auto shown = ShapeView();
  const QRect line = LineRect(shown.get());
  const QFontMetrics metrics = fontMetrics();
  const QPalette colours = palette();
  if (text_.isEmpty() && !placeholder_.isEmpty()) {
    painter.setPen(colours.placeholderText().color());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(placeholder_, Qt::ElideRight, line.width()));
  }
  const QTextLine drawnLine = shown->Layout.lineAt(0);
  const QPoint topLeft =
      line.topLeft() - QPoint(scroll_, qRound(drawnLine.ascent()) - metrics.ascent());
  painter.setPen(colours.text().color());
  QList<QTextLayout::FormatRange> selections;
  if (hasSelectedText()) {
    QTextLayout::FormatRange selected;
    selected.start = shown->Drawn(std::min(anchor_, cursor_));
    selected.length = shown->Drawn(std::max(anchor_, cursor_)) - selected.start;
    selected.format.setBackground(colours.brush(QPalette::Highlight));
    selected.format.setForeground(colours.brush(QPalette::HighlightedText));
    if (selected.length > 0) selections.append(selected);
  }
  shown->Layout.draw(&painter, topLeft, selections, contents);
  // As QLineEdit, the caret shows beside a selection made after the focus came.
  if (hasFocus() && caretOn_ && cursor_ >= shown->From && cursor_ <= shown->To)
    shown->Layout.drawCursor(&painter, topLeft, shown->Drawn(cursor_),
                             style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
}

void TAddressEdit::RestartBlink() {
  if (!hasFocus()) return;
  caretOn_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash >= 2)
    blink_.start(flash / 2, this);
  else
    blink_.stop();
}

void TAddressEdit::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) return QWidget::timerEvent(event);
  caretOn_ = !caretOn_;
  update();
}

// Keyboard

bool TAddressEdit::event(QEvent* event) {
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
    bool own = editing;
    if (!own && plain == Qt::NoModifier) {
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
  if (HandleKey(event))
    event->accept();
  else
    event->ignore();
}

bool TAddressEdit::HandleKey(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit returnPressed();
    // As QLineEdit: the window may act on Return too.
    return false;
  }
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
    setSelection(static_cast<int>(cursor_), static_cast<int>(text_.size() - cursor_));
    cut();
  } else if (event->matches(QKeySequence::MoveToStartOfLine) ||
             event->matches(QKeySequence::MoveToStartOfBlock) ||
             event->matches(QKeySequence::MoveToStartOfDocument)) {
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
    MoveCursor(Grapheme(cursor_, true), false);
  } else if (event->matches(QKeySequence::MoveToPreviousChar)) {
    MoveCursor(Grapheme(cursor_, false), false);
  } else if (event->matches(QKeySequence::SelectNextChar)) {
    MoveCursor(Grapheme(cursor_, true), true);
  } else if (event->matches(QKeySequence::SelectPreviousChar)) {
    MoveCursor(Grapheme(cursor_, false), true);
  } else if (event->matches(QKeySequence::MoveToNextWord)) {
    MoveCursor(Word(cursor_, true), false);
  } else if (event->matches(QKeySequence::MoveToPreviousWord)) {
    MoveCursor(Word(cursor_, false), false);
  } else if (event->matches(QKeySequence::SelectNextWord)) {
    MoveCursor(Word(cursor_, true), true);
  } else if (event->matches(QKeySequence::SelectPreviousWord)) {
    MoveCursor(Word(cursor_, false), true);
  } else if (event->matches(QKeySequence::Delete)) {
    if (hasSelectedText())
      insert(QString());
    else
      Edit(cursor_, Grapheme(cursor_, true), QString());
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    if (!hasSelectedText()) MoveCursor(Word(cursor_, false), true);
    insert(QString());
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    if (!hasSelectedText()) MoveCursor(Word(cursor_, true), true);
    insert(QString());
  } else if (event->key() == Qt::Key_Backspace &&
             (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
    if (hasSelectedText())
      insert(QString());
    else if (cursor_ > 0)
      // One character back, both halves of one outside the BMP.
      Edit(CharacterStart(text_, cursor_ - 1), cursor_, QString());
  } else {
    const QString typed = event->text();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (typed.isEmpty() || mods == Qt::ControlModifier ||
        mods == (Qt::ControlModifier | Qt::ShiftModifier))
      return false;
    const QChar first = typed.at(0);
    if (!first.isPrint() && first.category() != QChar::Other_Format &&
        first.category() != QChar::Other_PrivateUse && !first.isHighSurrogate())
      return false;
    Edit(from, to, typed, true);
  }
  return true;
}

void TAddressEdit::inputMethodEvent(QInputMethodEvent* event) {
  qsizetype from = std::min(anchor_, cursor_);
  qsizetype to = std::max(anchor_, cursor_);
  if (event->replacementLength() > 0 || event->replacementStart() != 0) {
    from = std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, text_.size());
    to = std::clamp<qsizetype>(from + event->replacementLength(), from, text_.size());
  }
  if (!event->commitString().isEmpty() || from != to) Edit(from, to, event->commitString(), true);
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
      return static_cast<int>(cursor_ - around);
    case Qt::ImAnchorPosition:
      return static_cast<int>(std::clamp(anchor_, around, cursor_ + kReach) - around);
    case Qt::ImSurroundingText:
      return text_.mid(around, cursor_ + kReach - around);
    case Qt::ImCurrentSelection:
      return selectedText().left(kReach);
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhNone);
    default:
      return QWidget::inputMethodQuery(query);
  }
}

// Focus

void TAddressEdit::focusInEvent(QFocusEvent* event) {
  // Unlike QLineEdit, tabbing in selects nothing: the caret stays where it was.
  RestartBlink();
  update();
  QWidget::focusInEvent(event);
}

void TAddressEdit::focusOutEvent(QFocusEvent* event) {
  blink_.stop();
  caretOn_ = false;
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    deselect();
  update();
  QWidget::focusOutEvent(event);
}

// Mouse

void TAddressEdit::mousePressEvent(QMouseEvent* event) {
  const qsizetype at = PositionAt(qRound(event->position().x()));
  if (event->button() == Qt::MiddleButton) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
      MoveCursor(at, false);
      insert(clipboard->text(QClipboard::Selection));
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // A click soon after a double click selects everything.
  if (doubleClickAt_ >= 0 &&
      QDateTime::currentMSecsSinceEpoch() - doubleClickAt_ < QApplication::doubleClickInterval()) {
    doubleClickAt_ = -1;
    selectAll();
    return;
  }
  MoveCursor(at, event->modifiers() & Qt::ShiftModifier);
  selecting_ = true;
}

void TAddressEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  MoveCursor(PositionAt(qRound(event->position().x())), true);
}

void TAddressEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  selecting_ = false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (hasSelectedText() && clipboard->supportsSelection())
    clipboard->setText(selectedText(), QClipboard::Selection);
}

void TAddressEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const qsizetype at = PositionAt(qRound(event->position().x()));
  // The word at the click: to its end, and back from there to its start.
  const qsizetype end = Boundary(at, true, QTextBoundaryFinder::Word);
  const qsizetype start = Boundary(end, false, QTextBoundaryFinder::Word);
  anchor_ = start;
  MoveCursor(end, true);
  doubleClickAt_ = QDateTime::currentMSecsSinceEpoch();
  selecting_ = false;
}

void TAddressEdit::contextMenuEvent(QContextMenuEvent* event) {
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
  add(tr("&Paste"), "edit-paste", QKeySequence::Paste,
      !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
  add(tr("Delete"), "edit-delete", QKeySequence::UnknownKey, hasSelectedText(),
      [this] { insert(QString()); });
  menu.addSeparator();
  add(tr("Select All"), "select-all", QKeySequence::SelectAll, !text_.isEmpty(),
      [this] { selectAll(); });
  menu.exec(event->globalPos());
}

void TAddressEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void TAddressEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void TAddressEdit::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText()) return;
  MoveCursor(PositionAt(qRound(event->position().x())), false);
  insert(event->mimeData()->text());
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
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    FillRight();
    update();
  }
  QWidget::changeEvent(event);
}

QSize TAddressEdit::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  const int height = std::max(metrics.height(), 14) + 2 * kVerticalMargin;
  const int width = metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * kHorizontalMargin;
  QStyleOptionFrame panel;
  InitPanel(&panel);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, QSize(width, height), this);
}

QSize TAddressEdit::minimumSizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  const int height = metrics.height() + std::max(2 * kVerticalMargin, metrics.leading());
  const int width = metrics.maxWidth();
  QStyleOptionFrame panel;
  InitPanel(&panel);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, QSize(width, height), this);
}
