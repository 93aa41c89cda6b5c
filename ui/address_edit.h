// The address field (edAddress). It holds any address that navigation shows, whole, and up to
// kMaxAddressLength characters as typed, pasted or dropped: what it holds is what Reload reads.
// It lays out only the part of the text on show, so an address of megabytes costs what a short
// one does to show, edit and paint. The line runs left to right from the address's start; runs of
// right-to-left letters read as their scripts are read, and characters that would hide or
// reorder text are drawn as their code, so no character can move the rest.
#pragma once

#include <QBasicTimer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QStyleOptionFrame;
class QTextLayout;

class TAddressEdit : public QWidget {
  Q_OBJECT

 public:
  // 1 MiB: any text of up to 1 MiB of UTF-8 fits, as no character takes more room in UTF-16.
  static constexpr qsizetype kMaxAddressLength = 1 << 20;

  explicit TAddressEdit(const QString& homeAddress, QWidget* parent = nullptr);
  ~TAddressEdit() override;

  // Navigation's address: the caret goes to the end, the view to the start, where the host is.
  void ShowAddress(const QString& address);

  // As QLineEdit's of the same names.
  const QString& text() const { return text_; }
  void setText(const QString& text);
  void clear() { setText(QString()); }
  QString placeholderText() const { return placeholder_; }
  void setPlaceholderText(const QString& text);
  int cursorPosition() const { return static_cast<int>(cursor_); }
  void setCursorPosition(int position);
  bool hasSelectedText() const { return anchor_ != cursor_; }
  QString selectedText() const;
  // -1 without a selection.
  int selectionStart() const;
  int selectionLength() const;
  void setSelection(int start, int length);
  void selectAll();
  void deselect();
  // Replaces the selection, as typing does.
  void insert(const QString& text);
  bool isUndoAvailable() const { return done_ > 0; }
  bool isRedoAvailable() const { return done_ < edits_.size(); }
  void undo();
  void redo();
  void cut();
  void copy() const;
  // Line breaks are dropped, as browsers' address bars drop them.
  void paste();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // Where character `offset` is drawn, in the field's coordinates; empty when out of view.
  QRect CharacterRect(int offset) const;
  // The character drawn at `point`, -1 if none.
  int OffsetAt(QPoint point) const;

 signals:
  // A typed, pasted or dropped text would have made the address `length` characters long, more
  // than the field holds; the field kept its text as it was.
  void TooLong(qsizetype length);
  void returnPressed();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // What a step of the user can be undone as. A run of typing, of erasing back or of erasing
  // forward is one step; so is a selection removed with the run that follows it.
  enum class TRun { None, Typing, ErasingBack, ErasingForward };
  // One undo step: [At, At + Inserted) now holds what held Removed before.
  struct TEdit {
    qsizetype At;
    QString Removed;
    QString Inserted;
    qsizetype CursorBefore;
    qsizetype AnchorBefore;
    TRun Run;
  };
  struct TCaret {
    qsizetype Cursor;
    qsizetype Anchor;
  };
  // A change of the text, for those told of it.
  struct TChange {
    qsizetype At;
    QString Removed;
    QString Inserted;
  };
  struct TShown;

  void InitPanel(QStyleOptionFrame* panel) const;
  // Where the text's line goes; its height follows the tallest glyph on show, as QLineEdit's.
  QRect LineRect(const TShown* shown = nullptr) const;
  std::unique_ptr<TShown> Shape(qsizetype from, qsizetype to) const;
  // The slice of text from the view's start that fills the view.
  std::unique_ptr<TShown> ShapeView() const;
  qsizetype PositionAt(int x) const;

  // Replaces [from, to) by `with` as the user's edit, undone with the run it belongs to; false if
  // the text would grow too long.
  bool Edit(qsizetype from, qsizetype to, const QString& with, TRun run);
  // Replaces the selection as an undo step of its own: a paste or a drop.
  bool EditAlone(const QString& with);
  // Removes the text between `anchor` and `cursor` as a selection would be removed (undo selects
  // it again), first to the clipboard when asked.
  void Remove(qsizetype anchor, qsizetype cursor, bool toClipboard);

  void MoveCursor(qsizetype position, bool mark);
  void Select(qsizetype anchor, qsizetype cursor);
  // The one way the field tells that it changed: screen readers (text, selection and caret
  // events), the input method, the X11 primary selection, the view and the caret's blink.
  enum class TView { FollowCaret, Keep };
  void Notify(TCaret was, const TChange* change, TView view = TView::FollowCaret);
  void SetWhole(const QString& text, TView view);
  TCaret Caret() const { return {cursor_, anchor_}; }
  void KeepCaretInView();
  void AnchorRight(qsizetype position, int extra);
  void FillRight();
  void RestartBlink();
  bool HandleKey(QKeyEvent* event);

  qsizetype Grapheme(qsizetype position, bool forward) const;
  qsizetype Word(qsizetype position, bool forward) const;
  void SelectWordAt(qsizetype position);
  qsizetype Boundary(qsizetype position, bool forward, int type) const;

  QString text_;
  QString placeholder_;
  qsizetype cursor_ = 0;
  qsizetype anchor_ = 0;
  // The view's left edge is `scroll_` pixels into the text laid out from character `viewStart_`;
  // while `showingStart_` (navigation just showed an address) both are 0 whatever the caret, and
  // the first caret move or edit ends it and brings the caret into view.
  qsizetype viewStart_ = 0;
  int scroll_ = 0;
  bool showingStart_ = false;
  std::vector<TEdit> edits_;
  size_t done_ = 0;
  // The next edit starts an undo step of its own.
  bool separate_ = false;
  QBasicTimer blink_;
  bool caretOn_ = false;
  bool selecting_ = false;
  qint64 doubleClickAt_ = -1;
  QPoint doubleClickPoint_;
};
