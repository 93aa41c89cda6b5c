// Rebuilding the rows, and the page refresh that follows every rebuild.
#include "model/gopher_menu.h"
#include "model/text_page.h"
#include "nav/browser.h"

void TBrowser::RefreshPage() {
  // Position first, so that the new Max never clamps an old position.
  window_.SetScrollPosition(0);
  window_.SetScrollMax(static_cast<int64_t>(FElements.size()));
  window_.FitView();
  window_.RepaintView();
}

void TBrowser::ShowRows(TElementList&& rows) {
  FElements = std::move(rows);
  RefreshPage();
}

void TBrowser::ParseGopherCode(std::string_view menu) {
  FElements = ::ParseGopherCode(menu);
  RefreshPage();
}

// The converters build their rows in one pass; the rows equal parsing the converted text.
void TBrowser::ConvertGopherCode(std::string_view text) {
  FElements = GopherTextRows(text);
  RefreshPage();
}

void TBrowser::ConvertSpartanCode(std::string_view answer) {
  FElements = SpartanTextRows(answer);
  RefreshPage();
}
