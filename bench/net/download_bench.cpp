// Peak memory of a 1 GiB download over loopback: the answer spooled to a temporary file as it
// arrives (what the browser does), next to the same answer held in memory (what it did). Each
// runs in a child process of its own, so that each peak (VmHWM) is its own.
//
//   bench_download [MiB]
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "bench/loopback_listener.h"
#include "model/spool_file.h"
#include "net/transport.h"

using namespace tolvane::model;
using namespace tolvane::net;

namespace {

// Sends `bytes` bytes to one connection after its request line, then closes.
uint16_t ServeOnce(uint64_t bytes) {
  const TLoopbackListener site = ListenOnLoopback(1);
  if (site.Fd < 0) {
    std::perror("listen");
    std::exit(1);
  }
  std::thread([listener = site.Fd, bytes] {
    const int connection = accept(listener, nullptr, nullptr);
    char request[4096];
    recv(connection, request, sizeof request, 0);
    std::string block(1 << 20, 'd');
    for (uint64_t sent = 0; sent < bytes;) {
      const size_t part = static_cast<size_t>(std::min<uint64_t>(block.size(), bytes - sent));
      const ssize_t n = send(connection, block.data(), part, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<uint64_t>(n);
    }
    close(connection);
    close(listener);
  }).detach();
  return site.Port;
}

std::string VmHWM() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0)
      return line.substr(6 + line.substr(6).find_first_not_of(" \t"));
  return "?";
}

void Run(bool spooled, uint64_t bytes) {
  const uint16_t port = ServeOnce(bytes);
  const auto start = std::chrono::steady_clock::now();
  std::string answer;
  TRequestOptions options;
  options.MaxBytes = static_cast<int64_t>(bytes);
  TSpoolFile spool;
  if (spooled) options.Spool = [&](std::string_view chunk) { spool.Write(chunk); };
  const TFetchResult result = Fetch("127.0.0.1", port, "/file.bin", answer, options);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const uint64_t got = spooled ? spool.Size() : answer.size();
  if (!result.Ok() || got != bytes) {
    std::fprintf(stderr, "download failed: %s (%llu bytes)\n", result.Message.c_str(),
                 static_cast<unsigned long long>(got));
    std::exit(1);
  }
  std::printf("%-32s %7.2f s   peak (VmHWM) %s\n",
              spooled ? "spooled to a temporary file" : "held in memory", elapsed.count(),
              VmHWM().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  std::printf("download of %llu MiB over 127.0.0.1\n", static_cast<unsigned long long>(mib));
  for (bool spooled : {true, false}) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      Run(spooled, mib << 20);
      std::fflush(stdout);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  }
  return 0;
}
