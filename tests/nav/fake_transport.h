// Requests for the navigation logic, recorded, then answered from a script or sent to the real
// transport.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "nav/request_seam.h"

class TFakeTransport : public tolvane::nav::TRequestSeam {
 public:
  struct TRequest {
    std::string Host;
    int32_t Port;
    std::string Request;
  };
  using TScript = std::function<tolvane::net::TFetchResult(
      const std::string& host, int32_t port, std::string_view request, std::string& answer)>;

  std::vector<TRequest> Requests;
  // Set to answer requests without a network.
  TScript Script;
  // Ports that the real transport is sent to instead (the port asked for is still recorded):
  // how a test serves the fixed ports 70 and 300 from loopback servers on ephemeral ports.
  std::map<int32_t, uint16_t> PortMap;
  // Saves: how many ran, whether each is stopped as it begins, and what runs meanwhile.
  int Saves = 0;
  bool StopSaves = false;
  std::function<void()> DuringSave;

  void RunSave(const std::string& fileName,
               const std::function<void(const tolvane::model::TWriteControl&)>& write) override {
    ++Saves;
    (void)fileName;
    if (DuringSave) DuringSave();
    std::atomic<bool> stop{StopSaves};
    write({&stop, nullptr});
  }

  tolvane::net::TFetchResult RunRequest(const std::string& host, int32_t port,
                                        std::string_view request, std::string& answer,
                                        const tolvane::nav::TAnswerUse& use) override {
    Requests.push_back({host, port, std::string(request)});
    if (Script) {
      tolvane::net::TFetchResult result = Script(host, port, request, answer);
      // A scripted answer arrives in one chunk.
      if (use.Spool && !answer.empty()) {
        use.Spool(answer);
        answer.clear();
      }
      if (result.Ok() && use.Then) use.Then(answer);
      if (use.Finally) use.Finally();
      return result;
    }
    auto mapped = PortMap.find(port);
    return tolvane::nav::TDirectRequests().RunRequest(
        host, mapped == PortMap.end() ? port : mapped->second, request, answer, use);
  }
};
