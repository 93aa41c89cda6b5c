#include "model/page.h"

#include "model/gopher_menu.h"
#include "model/text_page.h"

TPage BuildPage(TPageKind kind, std::string&& answer) {
  TPage page;
  switch (kind) {
    case TPageKind::GopherMenu:
      // The page source takes the answer's buffer and the rows view it, so a large menu is held
      // once.
      page.Source.AddText(std::move(answer));
      page.Rows = ParseGopherCode(page.Source.SharedText());
      break;
    case TPageKind::GopherText:
      page.Rows = GopherTextRows(std::make_shared<const std::string>(std::move(answer)));
      break;
    case TPageKind::Spartan:
      page.Source.AddText(std::move(answer));
      page.Rows = SpartanTextRows(page.Source.SharedText());
      break;
  }
  return page;
}
