// The main window's keyboard shortcuts, and the commands that only the keyboard reaches: copying
// the current row and its address. Each shortcut acts as its button or menu item does; while a
// request runs the request runner lets none of them through but Esc, which stops the request.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QShortcut>

#include "nav/row_target.h"
#include "ui/address_edit.h"
#include "ui/content_view.h"
#include "ui/display_text.h"
#include "ui/find_bar.h"
#include "ui/main_panel.h"
#include "ui/main_window.h"
#include "ui/row_text.h"
#include "ui/toolbar.h"

using namespace tolvane::model;
using namespace tolvane::nav;

void TMain::CreateShortcuts() {
  auto keys = [this](QWidget* owner, std::initializer_list<QKeySequence> sequences, auto command) {
    for (const QKeySequence& sequence : sequences) {
      // Window-wide, but only while the owner is visible.
      auto* shortcut = new QShortcut(sequence, owner);
      shortcut->setContext(Qt::WindowShortcut);
      connect(shortcut, &QShortcut::activated, this, command);
    }
  };
  auto trigger = [](QAction* item) { return [item] { item->trigger(); }; };

  // Backspace reaches the window only when no text field takes it for itself.
  keys(this, {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace)},
       [this] { plToolbar_->ClickBack(); });
  keys(this, {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)},
       [this] { plToolbar_->ClickReload(); });
  keys(this, {QKeySequence(Qt::ALT | Qt::Key_Home)}, [this] { plToolbar_->ClickHome(); });
  keys(this,
       {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::Key_F6),
        QKeySequence(Qt::ALT | Qt::Key_D)},
       [this] { FocusAddress(); });
  keys(this, {QKeySequence(Qt::CTRL | Qt::Key_S)}, trigger(miSave_));
  keys(this, {QKeySequence(Qt::CTRL | Qt::Key_Q)}, trigger(miQuit_));
  keys(this, {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] { findBar_->Open(); });
  // A text field with a selection copies that instead.
  keys(this, {QKeySequence(Qt::CTRL | Qt::Key_C)}, [this] { CopyRowText(); });
  keys(this, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, [this] { CopyRowTarget(); });

  keys(findBar_, {QKeySequence(Qt::Key_Escape)}, [this] { findBar_->Close(); });
  keys(findBar_, {QKeySequence(Qt::Key_F3)}, [this] { findBar_->FindNext(); });
  keys(findBar_, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, [this] { findBar_->FindPrevious(); });
}

void TMain::FocusAddress() {
  TAddressEdit& field = plToolbar_->Address();
  field.setFocus(Qt::ShortcutFocusReason);
  field.selectAll();
}

void TMain::CopyRowText() {
  const TContentView& view = plMain_->Contents();
  const int64_t row = view.CurrentRow();
  if (row < 0 || row >= static_cast<int64_t>(view.Rows().size())) return;
  const std::string_view text = DrawableText(view.Rows()[static_cast<size_t>(row)].Text);
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TMain::CopyRowTarget() {
  const TContentView& view = plMain_->Contents();
  const int64_t row = view.CurrentRow();
  if (row < 0 || row >= static_cast<int64_t>(view.Rows().size())) return;
  const std::optional<TRowTarget> target = RowTarget(
      view.Rows()[static_cast<size_t>(row)], browser_.CurrentHost(), browser_.CurrentPort());
  if (target) QGuiApplication::clipboard()->setText(QString::fromStdString(target->Address));
}

QString TMain::RowTip(int64_t row) const {
  const TElementList& rows = browser_.Elements();
  if (row < 0 || row >= static_cast<int64_t>(rows.size())) return {};
  const std::optional<TRowTarget> target =
      RowTarget(rows[static_cast<size_t>(row)], browser_.CurrentHost(), browser_.CurrentPort());
  if (!target) return {};
  QString tip = DisplayText(target->Address);
  if (!target->Kind.empty())
    tip += " (" + QString::fromLatin1(target->Kind.data(), target->Kind.size()) + ")";
  return tip;
}
