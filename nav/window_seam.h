// The window as the navigation logic sees it. The Qt main window implements it; tests implement
// it with a fake that records what was shown and answers the dialogs. Requests go elsewhere
// (the request seam).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tolvane::nav {

class TWindowSeam {
 public:
  virtual ~TWindowSeam() = default;

  // The address field's text, exactly as typed.
  virtual std::string AddressText() const = 0;
  // Sets the address field's text, gives it the focus and puts the caret behind the last byte.
  virtual void ShowAddress(const std::string& address) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // A modal error box with one OK button; returns when it is dismissed.
  virtual void MessageDlg(const std::string& caption, const std::string& message) = 0;
  // The save dialog with `suggestedName` filled in: the chosen full path, or nothing when it
  // was cancelled. The dialog itself writes nothing. A chosen path that the system could only
  // be given changed (a NUL in it, say) raises TFileError.
  virtual std::optional<std::string> AskFileToWrite(const std::string& suggestedName) = 0;

  // The scroll bar counts rows. Setting the position clamps it into 0..ScrollMax(); a change of
  // position repaints the view later.
  virtual int64_t ScrollPosition() const = 0;
  virtual void SetScrollPosition(int64_t position) = 0;
  virtual void SetScrollMax(int64_t max) = 0;
  // Shows the bar only when the rows overflow the view and sizes its page (plMainResize).
  virtual void FitView() = 0;
  // Redraws the content view at once.
  virtual void RepaintView() = 0;

  // Hands an address to the system's web browser; whether it opened is not reported.
  virtual void OpenURL(const std::string& address) = 0;
};

}  // namespace tolvane::nav
