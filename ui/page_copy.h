// Copying the page's selection to the clipboard or to the X11 primary selection. The text is
// written in slices between the window's other events, so that a page of millions of rows keeps
// the window answering, straight into the one buffer that the clipboard then holds.
#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QObject>
#include <QTimer>
#include <optional>
#include <string>

#include "model/page_text.h"
#include "ui/content_view.h"

class TPageCopy : public QObject {
  Q_OBJECT

 public:
  explicit TPageCopy(TContentView& view, QObject* parent = nullptr);

  // Puts the view's selection on the clipboard (`mode` Clipboard) or makes it the primary
  // selection. A copy of the same text already there is shared, not written again.
  void Copy(QClipboard::Mode mode);
  bool Busy() const { return writer_.has_value(); }
  // How much one slice may do: `rows` rows at a time, repeated until `ms` milliseconds have gone.
  void SetSlice(size_t rows, int ms);

 signals:
  // The text is on the clipboard or the primary selection (`mode`).
  void Copied(QClipboard::Mode mode);

 private:
  void Continue();
  void Finish();
  void Cancel();

  TContentView& view_;
  const uint64_t copier_;
  QTimer steps_;
  size_t sliceRows_ = 512;
  int sliceMs_ = 8;
  std::optional<tolvane::model::TPageTextWriter> writer_;
  // What is being written: which page and selection, for which modes, and the text so far.
  uint64_t page_ = 0;
  TTextSelection selection_;
  bool toClipboard_ = false;
  bool toSelection_ = false;
  QByteArray text_;
  std::string slice_;
};
