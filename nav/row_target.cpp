/*
 * Decides where following a row leads from its kind's follow rule. Page and download rows lead to
 * a Gopher item; web-link rows lead to a web address only when WebLinkAddress accepts their second
 * field. RowLeadsTo answers without copying fields, RowDestination fills in the host and port from
 * the current location, and RowTarget turns that into the address text and kind word shown for the
 * row.
 */
#include "nav/row_target.h"

#include "model/row_kinds.h"
#include "nav/address.h"
#include "nav/text_helpers.h"
#include "nav/web_link.h"

namespace tolvane::nav {

TRowLead RowLeadsTo(const model::TElement& row) {
  // Every row that can be followed needs its second field, the selector or web link, so a shorter
  // row leads nowhere.
  if (row.Fields.size() < 2) return TRowLead::Nowhere;
  switch (model::RowKind(row.ElementType).Follow) {
    case model::TFollow::ShowPage:
    case model::TFollow::Download:
      return TRowLead::Gopher;
    case model::TFollow::WebLink:
      return WebLinkAddress(row.Fields[1]) ? TRowLead::Web : TRowLead::Nowhere;
    case model::TFollow::Nothing:
      break;
  }
  return TRowLead::Nowhere;
}

std::optional<TRowDestination> RowDestination(const model::TElement& row,
                                              std::string_view currentHost, int32_t currentPort) {
  if (row.Fields.size() < 2) return std::nullopt;
  switch (model::RowKind(row.ElementType).Follow) {
    case model::TFollow::ShowPage:
    case model::TFollow::Download: {
      const int32_t defaultPort = ProtocolFacts(TProtocol::Gopher).DefaultPort;
      TGopherTarget target;
      target.Selector = std::string(row.Fields[1]);
      // An empty host field is used as it is.
      target.Host = std::string(row.Fields.size() >= 3 ? row.Fields[2] : currentHost);
      // A fourth field gives the port, with the Gopher default as StrToIntDef's fallback. Without
      // one, a row on the current host keeps the current port and any other host gets the default:
      // with current host h on port 7070, a row naming h goes to 7070 and one naming g goes to 70.
      if (row.Fields.size() >= 4)
        target.Port = StrToIntDef(row.Fields[3], defaultPort);
      else
        target.Port = target.Host == currentHost ? currentPort : defaultPort;
      return target;
    }
    case model::TFollow::WebLink:
      if (std::optional<std::string> web = WebLinkAddress(row.Fields[1]))
        return TWebTarget{std::move(*web)};
      return std::nullopt;
    case model::TFollow::Nothing:
      break;
  }
  return std::nullopt;
}

std::optional<TRowTarget> RowTarget(const model::TElement& row, std::string_view currentHost,
                                    int32_t currentPort) {
  std::optional<TRowDestination> destination = RowDestination(row, currentHost, currentPort);
  if (!destination) return std::nullopt;
  if (auto* web = std::get_if<TWebTarget>(&*destination))
    return TRowTarget{std::move(web->Address), {}};
  const TGopherTarget& gopher = std::get<TGopherTarget>(*destination);
  // The port is the one a click connects to, as the address field then shows it.
  return TRowTarget{JoinAddress(TProtocol::Gopher, gopher.Host, gopher.Port, gopher.Selector),
                    model::RowKind(row.ElementType).Word};
}

}  // namespace tolvane::nav
