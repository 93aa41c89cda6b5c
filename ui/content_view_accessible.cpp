/*
 * Gives the content view's accessible list its rows and keeps screen readers told of what changes
 * there. Row makes a row's interface only when asked, registers it with Qt under an id, and keeps
 * it for the page on show, dropping the earliest made once kMaxRowInterfaces are kept. Each row
 * answers its name, kind, state and actions, and carries a text interface that turns reader
 * offsets into the view's byte selection and back. The announcing functions all reach rows through
 * Row, so a new page number clears the cache before any row is handed out.
 */
#include "ui/content_view_accessible.h"

#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <limits>

#include "model/row_kinds.h"
#include "model/utf8.h"
#include "nav/row_target.h"
#include "ui/accessible_text.h"
#include "ui/content_view.h"
#include "ui/row_text.h"

using namespace tolvane::model;

namespace {

// Enough of a row for a name; the rest of a long line is not worth hearing.
constexpr size_t kNameCharacters = 500;

// The rows that a click follows somewhere, web links included.
bool Followable(const TElement& row) {
  // Any lead other than Nowhere counts, so a row that opens a web link is followable too.
  return tolvane::nav::RowLeadsTo(row) != tolvane::nav::TRowLead::Nowhere;
}

QString SpokenText(std::string_view text) {
  // Only the bytes that Utf8Advance gives for the first kNameCharacters characters are decoded, so
  // a row of megabytes costs no more than a short one.
  QString name =
      QString::fromUtf8(text.data(), static_cast<qsizetype>(Utf8Advance(text, 0, kNameCharacters)));
  // Control characters say nothing, and D-Bus refuses a NUL.
  for (QChar& c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u' ';
  return name;
}

// A row's text as readers see it: read piece by piece, with the part of it that is selected and
// the caret.
class TRowText : public TPlainAccessibleText {
 public:
  // row_ is the TRowAccessible that holds this object as a member, so the reference lives exactly
  // as long as this object does.
  TRowText(const QAccessibleInterface& row, TContentView* view, int64_t index)
      : row_(row), view_(view), index_(index) {}

  QString text(int startOffset, int endOffset) const override {
    const QString name = row_.text(QAccessible::Name);
    // A negative or too-large end means the end of the name; text(3, -1) on a 10-unit name gives
    // units 3 to 9, and the start is then clamped into 0..end.
    if (endOffset < 0 || endOffset > name.size()) endOffset = static_cast<int>(name.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return name.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override {
    return static_cast<int>(row_.text(QAccessible::Name).size());
  }
  // Only selection 0 exists; any failure, a dead view or a stale row reports the empty range 0..0.
  void selection(int index, int* startOffset, int* endOffset) const override {
    if (index != 0 || !view_ || !row_.isValid() ||
        !RowTextSelection(*view_, index_, startOffset, endOffset))
      *startOffset = *endOffset = 0;
  }
  int selectionCount() const override {
    int start, end;
    return view_ && row_.isValid() && RowTextSelection(*view_, index_, &start, &end) ? 1 : 0;
  }
  void addSelection(int startOffset, int endOffset) override {
    if (view_ && row_.isValid()) SelectRowText(*view_, index_, startOffset, endOffset);
  }
  // Clears the view's whole selection, whatever index is given, since the view has only one.
  void removeSelection(int) override {
    if (view_ && row_.isValid()) view_->ClearSelection();
  }
  void setSelection(int, int startOffset, int endOffset) override {
    addSelection(startOffset, endOffset);
  }
  int cursorPosition() const override {
    return view_ && row_.isValid() ? RowCaret(*view_, index_) : 0;
  }
  // The caret is set as an empty selection at that offset, which SelectRowText turns into bytes.
  void setCursorPosition(int position) override { addSelection(position, position); }
  // No per-character geometry is given: an empty rect here, and -1 (no character) from
  // offsetAtPoint.
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}

 private:
  const QAccessibleInterface& row_;
  // A QPointer turns null when the view is destroyed, which every view_ check below relies on.
  QPointer<TContentView> view_;
  int64_t index_;
};

// One row of the page on show. Made for that page only: once another page is shown it is invalid.
class TRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The page number is taken now; isValid compares it so that the same index on a later page is
  // not mistaken for this row.
  TRowAccessible(TContentView* view, int64_t row)
      : view_(view), row_(row), page_(view->Page()), text_(*this, view, row) {}

  int64_t Index() const { return row_; }
  const TContentView* View() const { return view_; }

  bool isValid() const override {
    // At fails for indices outside the rows, so a row past the end of a shorter page also reads as
    // invalid.
    return view_ && view_->Page() == page_ && view_->Rows().At(row_);
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const TElement row = Element();
    if (t == QAccessible::Name) return SpokenText(row.Text);
    if (t == QAccessible::Description) return RowKindName(row.ElementType);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  // Screen coordinates; RowBand clamps far rows to just beyond the view's edges, so their rects
  // lie outside it.
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect band = view_->RowBand(row_);
    return QRect(view_->mapToGlobal(band.topLeft()), band.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  // An invalid row reports only the invalid flag; a valid row counts as selected when it is
  // current or holds part of the text selection.
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.focusable = true;
    state.focused = view_->hasFocus() && view_->CurrentRow() == row_;
    state.selectable = true;
    state.selected = view_->CurrentRow() == row_ || RowSelected(*view_, row_);
    state.linked = Followable(Element());
    state.invisible = !view_->isVisible();
    state.offscreen = !view_->RowBand(row_).intersects(view_->rect());
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The text interface is the member text_, and actions come from this object itself; no other
    // interface is offered.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(&text_);
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override {
    if (!isValid()) return {};
    // Press is offered only for rows that lead somewhere, setFocus for every valid row.
    if (Followable(Element())) return {pressAction(), setFocusAction()};
    return {setFocusAction()};
  }

  void doAction(const QString& name) override {
    if (!isValid()) return;
    if (name == pressAction() && Followable(Element())) {
      // From the event loop: the follow waits for its request, and the caller waits for us.
      QMetaObject::invokeMethod(
          view_,
          [view = view_, row = row_, page = page_] {
            // The page may change between the request and this call, so it is checked again before
            // following.
            if (view && view->Page() == page) view->Activate(row);
          },
          Qt::QueuedConnection);
    } else if (name == setFocusAction()) {
      // SetCurrentRow scrolls the row into view and announces it only if the current row actually
      // moved.
      view_->setFocus(Qt::OtherFocusReason);
      view_->SetCurrentRow(row_);
    }
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Indexes without a check, so every caller tests isValid first.
  TElement Element() const { return view_->Rows()[static_cast<size_t>(row_)]; }

  QPointer<TContentView> view_;
  int64_t row_;
  uint64_t page_;
  TRowText text_;
};

TContentViewAccessible* ListOf(TContentView& view) {
  // Null when the view's registered interface is of another class.
  return dynamic_cast<TContentViewAccessible*>(QAccessible::queryAccessibleInterface(&view));
}

}  // namespace

TContentViewAccessible::TContentViewAccessible(TContentView* view)
    : QAccessibleWidget(view, QAccessible::List) {}

TContentViewAccessible::~TContentViewAccessible() {
  // Deletes every row interface still registered, so Qt's registry holds none that point at this
  // list.
  Forget();
}

TContentView* TContentViewAccessible::View() const {
  return static_cast<TContentView*>(widget());
}

void TContentViewAccessible::Forget() const {
  // Const so the const Row can call it; the members it clears are mutable.
  for (const auto& [row, id] : ids_) QAccessible::deleteAccessibleInterface(id);
  ids_.clear();
  made_.clear();
}

int TContentViewAccessible::RowCount() const {
  const TContentView* view = View();
  if (!view) return 0;
  // Room is left for the overlays.
  return static_cast<int>(
      std::min<size_t>(view->Rows().size(), std::numeric_limits<int>::max() / 2));
}

QList<QWidget*> TContentViewAccessible::Overlays() const {
  QList<QWidget*> shown;
  // Only visible direct children that are not windows of their own count as overlays.
  if (const TContentView* view = View())
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisible() && !child->isWindow()) shown << child;
  return shown;
}

int TContentViewAccessible::childCount() const {
  return RowCount() + static_cast<int>(Overlays().size());
}

QAccessibleInterface* TContentViewAccessible::child(int index) const {
  const int rows = RowCount();
  // Indices past the rows address the overlays in Overlays order; any index beyond those gives
  // null.
  if (index < rows) return Row(index);
  const QList<QWidget*> overlays = Overlays();
  return index - rows < overlays.size()
             ? QAccessible::queryAccessibleInterface(overlays[index - rows])
             : nullptr;
}

QAccessibleInterface* TContentViewAccessible::Row(int64_t row) const {
  TContentView* view = View();
  if (!view || !view->Rows().At(row)) return nullptr;
  // A new page invalidates every cached row, so all are deleted before the new page's rows are
  // made.
  if (page_ != view->Page()) {
    Forget();
    page_ = view->Page();
  }
  // A hit does not move the row in made_: eviction goes by order of making, not of use.
  if (auto found = ids_.find(row); found != ids_.end())
    return QAccessible::accessibleInterface(found->second);
  // ids_ and made_ always hold the same rows, since a row is added to both only when missing and
  // cleared from both together.
  while (ids_.size() >= kMaxRowInterfaces) {
    auto oldest = ids_.find(made_.front());
    made_.pop_front();
    QAccessible::deleteAccessibleInterface(oldest->second);
    ids_.erase(oldest);
  }
  // The registry owns the interface once registered; it is deleted only through
  // deleteAccessibleInterface, by eviction or Forget.
  auto* iface = new TRowAccessible(view, row);
  ids_.emplace(row, QAccessible::registerAccessibleInterface(iface));
  made_.push_back(row);
  return iface;
}

int TContentViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (const auto* row = dynamic_cast<const TRowAccessible*>(child)) {
    // Rows of another view, stale rows and rows past the capped count are not children of this
    // list.
    if (row->View() != View() || !row->isValid() || row->Index() >= RowCount()) return -1;
    return static_cast<int>(row->Index());
  }
  const auto overlay =
      Overlays().indexOf(child ? qobject_cast<QWidget*>(child->object()) : nullptr);
  // Overlays are numbered after the rows, matching child().
  return overlay < 0 ? -1 : RowCount() + static_cast<int>(overlay);
}

QAccessibleInterface* TContentViewAccessible::childAt(int x, int y) const {
  const TContentView* view = View();
  if (!view) return nullptr;
  const QPoint local = view->mapFromGlobal(QPoint(x, y));
  if (!view->rect().contains(local)) return nullptr;
  // Overlays are checked first because they are drawn over the rows; otherwise the row under the
  // point is returned, or null past the last row.
  for (QWidget* overlay : Overlays())
    if (overlay->geometry().contains(local)) return QAccessible::queryAccessibleInterface(overlay);
  return Row(view->RowAt(local.y()));
}

QAccessibleInterface* TContentViewAccessible::focusChild() const {
  const TContentView* view = View();
  if (!view || !view->hasFocus()) return nullptr;
  return Row(view->CurrentRow());
}

void AccessiblePageShown(TContentView& view) {
  // Skipped while no reader is active, so no interface is made for nothing.
  if (!QAccessible::isActive()) return;
  TContentViewAccessible* list = ListOf(view);
  QAccessibleInterface* row = list ? list->Row(view.CurrentRow()) : nullptr;
  if (!row) return;
  // One row added tells clients to read the list again; a reorder would walk every row.
  QAccessibleEvent added(row, QAccessible::ObjectCreated);
  QAccessible::updateAccessibility(&added);
  // A focus event follows only when the view holds the focus, so the new page's row is read as the
  // focused one.
  if (view.hasFocus()) {
    QAccessibleEvent focus(row, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

void AccessibleCurrentRowChanged(TContentView& view) {
  if (!QAccessible::isActive()) return;
  TContentViewAccessible* list = ListOf(view);
  QAccessibleInterface* row = list ? list->Row(view.CurrentRow()) : nullptr;
  if (!row) return;
  // With the focus elsewhere (in the find field) the row is announced as the list's selection.
  QAccessibleEvent event(row, view.hasFocus() ? QAccessible::Focus : QAccessible::Selection);
  QAccessible::updateAccessibility(&event);
}

// The selection, for readers: a row is selected when some of its text or its line end is, and
// its text's offsets are UTF-16 units of the row as drawn (its accessible name).
bool RowSelected(const TContentView& view, int64_t row) {
  // The selection runs from Start up to but not including End; a triple click on row 7 selects
  // {7,0}..{8,0}, which marks row 7 but not row 8.
  const TTextSelection selection = view.Selection();
  return !selection.Empty() && row >= selection.Start.Row &&
         (row < selection.End.Row || (row == selection.End.Row && selection.End.Byte > 0));
}

bool RowTextSelection(const TContentView& view, int64_t row, int* start, int* end) {
  const std::optional<TElement> element = view.Rows().At(row);
  if (!element || !RowSelected(view, row)) return false;
  const TTextSelection selection = view.Selection();
  const std::string_view text = DrawableText(element->Text);
  *start = row == selection.Start.Row ? UnitsOfBytes(text, selection.Start.Byte) : 0;
  *end = row == selection.End.Row ? UnitsOfBytes(text, selection.End.Byte)
                                  : UnitsOfBytes(text, text.size());
  // With just the line end selected, start and end are both the text's length, so false is
  // returned even though RowSelected is true.
  return *end > *start;
}

int RowCaret(const TContentView& view, int64_t row) {
  const std::optional<TElement> element = view.Rows().At(row);
  // The caret is reported only on its own row; any other row gives 0.
  if (!element || view.Caret().Row != row) return 0;
  return UnitsOfBytes(DrawableText(element->Text), view.Caret().Byte);
}

void SelectRowText(TContentView& view, int64_t row, int start, int end) {
  const std::optional<TElement> element = view.Rows().At(row);
  if (!element) return;
  const std::string_view text = DrawableText(element->Text);
  // Negative offsets become 0; MakeSelection also drops the key anchor and emits SelectionMade.
  view.MakeSelection({row, BytesOfUnits(text, static_cast<int>(std::max(0, start)))},
                     {row, BytesOfUnits(text, static_cast<int>(std::max(0, end)))});
}

void AccessibleSelectionChanged(TContentView& view) {
  if (!QAccessible::isActive()) return;
  TContentViewAccessible* list = ListOf(view);
  QAccessibleInterface* row = list ? list->Row(view.Caret().Row) : nullptr;
  if (!row) return;
  int start = 0, end = 0;
  // The return is ignored: with nothing selected on the caret's row, start and end stay 0 and an
  // empty selection is announced.
  RowTextSelection(view, view.Caret().Row, &start, &end);
  QAccessibleTextSelectionEvent event(row, start, end);
  QAccessible::updateAccessibility(&event);
}

QString RowKindName(int32_t kind) {
  // The spoken name is decoded as Latin-1, one byte to one character.
  const std::string_view name = RowKind(kind).SpokenName;
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}
