#include "model/page.h"

#include "model/gopher_menu.h"
#include "model/text_page.h"

TPage BuildPage(TPageKind kind, std::string&& answer) {
  TPage page;
  switch (kind) {
    case TPageKind::GopherMenu:
      // The page source takes the answer's buffer and the rows are parsed from it, so a large
      // menu is held once, not twice.
      page.Source.AddText(std::move(answer));
      page.Rows = ParseGopherCode(page.Source.Text());
      break;
    case TPageKind::GopherText:
      page.Rows = GopherTextRows(answer);
      break;
    case TPageKind::Spartan:
      page.Source.AddText(std::move(answer));
      page.Rows = SpartanTextRows(page.Source.Text());
      break;
  }
  return page;
}
