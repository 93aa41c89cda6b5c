/*
 * Takes a TPageSnapshot from a browser and renders it for failure messages. SnapshotOf copies each
 * field on show from the browser, plus the window's address and position. Describe puts one group
 * of fields on each line, with every string passed through Quoted, and PrintTo hands that text to
 * gtest.
 */
#include "tests/support/page_snapshot.h"

#include <cstdio>

TPageSnapshot SnapshotOf(const tolvane::nav::TBrowser& browser, std::string address,
                         int64_t position) {
  // The braces fill the fields in declaration order, so a field added to TPageSnapshot must be
  // added here in the same place.
  return {RowTexts(browser.Elements()),
          std::string(browser.PageSource().Text()),
          std::string(tolvane::nav::ProtocolFacts(browser.CurrentProtocol()).Scheme),
          browser.CurrentHost(),
          browser.CurrentPort(),
          browser.CurrentSelector(),
          browser.CurrentType(),
          browser.History().size(),
          std::move(address),
          position};
}

std::vector<std::string> RowTexts(const tolvane::model::TElementList& rows) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < rows.size(); ++i) texts.emplace_back(rows[i].Text);
  return texts;
}

std::string Quoted(std::string_view bytes) {
  std::string out = "\"";
  // Iterates as unsigned char so that bytes from 0x80 up compare as large values rather than
  // negative ones.
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7F) {
      // Five bytes hold "\x", two hex digits and the terminator; for example, byte 0xFF becomes
      // \xFF.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Quoted(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + Quoted(texts[i]);
  return out + "]";
}

std::string Describe(const TPageSnapshot& snapshot) {
  // Sizes are printed beside the quoted texts, so a length difference shows even when the escaped
  // forms look alike.
  return "\n  rows " + std::to_string(snapshot.Rows.size()) + " " + Quoted(snapshot.Rows) +
         "\n  source " + std::to_string(snapshot.Source.size()) + " bytes " +
         Quoted(snapshot.Source) + "\n  location " + Quoted(snapshot.Protocol) + " " +
         Quoted(snapshot.Host) + " port " + std::to_string(snapshot.Port) + " selector " +
         Quoted(snapshot.Selector) + " type " + std::to_string(snapshot.Type) + "\n  history " +
         std::to_string(snapshot.History) + " entries\n  address field " +
         Quoted(snapshot.Address) + ", scroll position " + std::to_string(snapshot.Position);
}

void PrintTo(const TPageSnapshot& snapshot, std::ostream* out) {
  *out << Describe(snapshot);
}
