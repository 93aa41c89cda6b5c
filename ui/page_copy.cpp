#include "ui/page_copy.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <atomic>

#include "model/huge_pages.h"

namespace {

constexpr char kTextPlain[] = "text/plain";

// Copied text, with where it was copied from, so that the clipboard and the primary selection
// can share one buffer when they hold the same selection.
class TCopiedText : public QMimeData {
 public:
  TCopiedText(const QByteArray& text, uint64_t copier, uint64_t page, TTextSelection selection)
      : Copier(copier), Page(page), Selection(selection) {
    setData(kTextPlain, text);
  }
  const uint64_t Copier;
  const uint64_t Page;
  const TTextSelection Selection;
};

const TCopiedText* CopiedIn(QClipboard::Mode mode) {
  return dynamic_cast<const TCopiedText*>(QGuiApplication::clipboard()->mimeData(mode));
}

// Tells copiers apart: a page number alone means nothing once its view is gone.
uint64_t NewCopier() {
  static std::atomic<uint64_t> copiers{0};
  return ++copiers;
}

}  // namespace

TPageCopy::TPageCopy(TContentView& view, QObject* parent)
    : QObject(parent), view_(view), copier_(NewCopier()) {
  steps_.setSingleShot(true);
  steps_.setInterval(0);
  connect(&steps_, &QTimer::timeout, this, &TPageCopy::Continue);
}

void TPageCopy::SetSlice(size_t rows, int ms) {
  sliceRows_ = std::max<size_t>(1, rows);
  sliceMs_ = ms;
}

void TPageCopy::Copy(QClipboard::Mode mode) {
  QClipboard& clipboard = *QGuiApplication::clipboard();
  if (mode == QClipboard::Selection && !clipboard.supportsSelection()) return;
  const TTextSelection selection = view_.Selection();
  if (selection.Empty()) return;
  const uint64_t page = view_.Page();
  for (QClipboard::Mode held : {QClipboard::Clipboard, QClipboard::Selection}) {
    const TCopiedText* copied = CopiedIn(held);
    if (copied && copied->Copier == copier_ && copied->Page == page &&
        copied->Selection == selection) {
      if (held != mode)
        clipboard.setMimeData(new TCopiedText(copied->data(kTextPlain), copier_, page, selection),
                              mode);
      emit Copied(mode);
      return;
    }
  }
  if (!writer_ || page_ != page || !(selection_ == selection)) {
    Cancel();
    writer_.emplace(view_.Rows(), selection.Start, selection.End);
    page_ = page;
    selection_ = selection;
    text_.reserve(static_cast<qsizetype>(writer_->SizeHint()));
    // Written once front to back: huge pages spare a page fault every 4 KiB.
    tolvane::model::AdviseHugePages(text_.constData(), static_cast<size_t>(text_.capacity()));
  }
  (mode == QClipboard::Clipboard ? toClipboard_ : toSelection_) = true;
  if (!steps_.isActive()) Continue();
}

void TPageCopy::Continue() {
  if (!writer_) return;
  // A new page took the rows away: nothing of the old one is copied.
  if (view_.Page() != page_) {
    Cancel();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  bool done = false;
  do {
    done = writer_->Step(sliceRows_, slice_);
    text_.append(slice_.data(), static_cast<qsizetype>(slice_.size()));
    slice_.clear();
  } while (!done && clock.elapsed() < sliceMs_);
  if (done)
    Finish();
  else
    steps_.start();
}

void TPageCopy::Finish() {
  writer_.reset();
  QClipboard& clipboard = *QGuiApplication::clipboard();
  // Both hold the one buffer; this object lets go of it.
  const QByteArray text = std::exchange(text_, QByteArray());
  for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
    bool& wanted = mode == QClipboard::Clipboard ? toClipboard_ : toSelection_;
    if (!wanted) continue;
    wanted = false;
    clipboard.setMimeData(new TCopiedText(text, copier_, page_, selection_), mode);
    emit Copied(mode);
  }
}

void TPageCopy::Cancel() {
  steps_.stop();
  writer_.reset();
  text_ = QByteArray();
  slice_.clear();
  slice_.shrink_to_fit();
  toClipboard_ = toSelection_ = false;
}
