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

void TBrowser::ParseGopherCode(std::string_view menu) {
  FElements = ::ParseGopherCode(menu);
  RefreshPage();
}

void TBrowser::ConvertGopherCode(std::string_view text) {
  ParseGopherCode(::ConvertGopherCode(text));
}

void TBrowser::ConvertSpartanCode(std::string_view answer) {
  ParseSpartanCode(::ConvertSpartanCode(answer));
}

void TBrowser::ParseSpartanCode(std::string_view lines) {
  FElements = ::ParseSpartanCode(lines);
  RefreshPage();
}
