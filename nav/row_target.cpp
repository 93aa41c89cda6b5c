#include "nav/row_target.h"

#include "model/row_kinds.h"
#include "nav/address.h"
#include "nav/text_helpers.h"
#include "nav/web_link.h"
#include "net/transport.h"

namespace tolvane::nav {

std::optional<TGopherTarget> GopherRowTarget(const model::TElement& row,
                                             std::string_view currentHost, int32_t currentPort) {
  if (!model::FollowsGopherItem(row.ElementType) || row.Fields.size() < 2) return std::nullopt;
  TGopherTarget target;
  target.Selector = std::string(row.Fields[1]);
  // An empty host field is used as it is.
  target.Host = std::string(row.Fields.size() >= 3 ? row.Fields[2] : currentHost);
  if (row.Fields.size() >= 4)
    target.Port = StrToIntDef(row.Fields[3], kGopherDefaultPort);
  else
    target.Port = target.Host == currentHost ? currentPort : kGopherDefaultPort;
  return target;
}

std::string GopherAddress(const TGopherTarget& target) {
  // The selector is joined as it is: no "/" is added and no item type is put in front. The port
  // is the one a click connects to, as the address field then shows it.
  std::string address = "gopher://" + target.Host;
  const uint16_t port = net::ConnectionPort(target.Port);
  if (port != kGopherDefaultPort) address.append(":").append(std::to_string(port));
  return address + target.Selector;
}

std::optional<TRowTarget> RowTarget(const model::TElement& row, std::string_view currentHost,
                                    int32_t currentPort) {
  if (model::RowKind(row.ElementType).Follow == model::TFollow::WebLink) {
    if (row.Fields.size() < 2) return std::nullopt;
    std::optional<std::string> web = WebLinkAddress(row.Fields[1]);
    if (!web) return std::nullopt;
    return TRowTarget{std::move(*web), {}};
  }
  std::optional<TGopherTarget> gopher = GopherRowTarget(row, currentHost, currentPort);
  if (!gopher) return std::nullopt;
  return TRowTarget{GopherAddress(*gopher), model::RowKind(row.ElementType).Word};
}

}  // namespace tolvane::nav
