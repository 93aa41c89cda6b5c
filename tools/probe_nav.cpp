/*
 * Command-line probe calls for the navigation helpers. Each call takes one argument, passes it to
 * one core function (address resolution, port field parsing, file name extraction or safe download
 * naming) and writes the result as one line on stdout. The return value is the exit status.
 */
#include "tools/probe_nav.h"

#include "nav/address.h"
#include "nav/download_name.h"
#include "nav/text_helpers.h"
#include "nav/uri.h"
#include "tools/probe_output.h"

using namespace tolvane::nav;

int ProbeGo(const std::string& address) {
  TAddressTarget target;
  try {
    target = ResolveAddress(address);
  } catch (const TConvertError& error) {
    WriteStdout(std::string("error\t") + error.what() + "\n");
    return 1;
  }
  // A resolved address without a protocol prints "refused" with status 0. A conversion error is
  // different: it prints the message and returns 1.
  if (!target.Protocol) {
    WriteStdout("refused\n");
    return 0;
  }
  std::string out(ProtocolFacts(*target.Protocol).Scheme);
  out += '\t';
  // Host and selector are printed as hex, so a TAB or line feed inside them cannot break the
  // tab-separated line.
  AppendHex(target.Host, out);
  out += '\t';
  out += std::to_string(target.Port);
  out += '\t';
  AppendHex(target.Selector, out);
  out += '\n';
  WriteStdout(out);
  return 0;
}

int ProbePort(const std::string& text) {
  const int32_t port = StrToIntDef(text, ProtocolFacts(TProtocol::Gopher).DefaultPort);
  WriteStdout(std::to_string(port) + "\n");
  return 0;
}

int ProbeFilename(const std::string& selector) {
  std::string out(ExtractFileName(selector));
  out += '\n';
  WriteStdout(out);
  return 0;
}

int ProbeSavename(const std::string& selector) {
  WriteStdout(SafeDownloadName(selector) + "\n");
  return 0;
}
