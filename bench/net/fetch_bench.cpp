// Throughput of Fetch for one 100 MB answer over loopback, next to curl's from the same
// server in the same run. Prints MB/s (10^6 bytes per second) for both and their ratio.
//
//   bench_fetch [rounds [PROBE]]
//
// With the path of tolvane-probe, it also times whole processes from start to exit, in turns:
// `tolvane-probe fetch` with its output to /dev/null against `curl -s -o /dev/null`, and
// reports the probe's peak resident memory.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/loopback_listener.h"
#include "net/transport.h"

using namespace tolvane::net;

extern char** environ;

namespace {

constexpr size_t kAnswerSize = 100'000'000;

// Answers every request with the same 100 MB, one connection at a time.
class TBulkServer {
 public:
  TBulkServer() : body_(kAnswerSize, '\0') {
    for (size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>((i * 131) >> 3);
    const TLoopbackListener listener = ListenOnLoopback(16);
    if (listener.Fd < 0) {
      std::perror("listen");
      std::exit(1);
    }
    listener_ = listener.Fd;
    port_ = listener.Port;
    thread_ = std::thread([this] { Serve(); });
  }

  ~TBulkServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }

  uint16_t Port() const { return port_; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd wait{listener_, POLLIN, 0};
      if (poll(&wait, 1, 100) <= 0) continue;
      int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      // The request line, then the answer.
      char request[4096];
      ssize_t got;
      while ((got = recv(connection, request, sizeof request, 0)) > 0) {
        if (std::find(request, request + got, '\n') != request + got) break;
      }
      size_t sent = 0;
      while (sent < body_.size()) {
        ssize_t count = send(connection, body_.data() + sent, body_.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) break;
        sent += static_cast<size_t>(count);
      }
      close(connection);
    }
  }

  std::string body_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

double Megabytes(size_t bytes) {
  return static_cast<double>(bytes) / 1e6;
}

// Seconds for one Fetch of the whole answer, or a negative number if it went wrong. `answer`
// is cleared first; a caller that reuses it keeps its memory, which isolates the transport's
// own cost from that of fresh pages.
double TimeFetch(uint16_t port, std::string& answer) {
  answer.clear();
  auto start = std::chrono::steady_clock::now();
  TFetchResult result = Fetch("127.0.0.1", port, "1x", answer);
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!result.Ok() || answer.size() != kAnswerSize) {
    std::fprintf(stderr, "fetch: %s (%zu bytes)\n", result.Message.c_str(), answer.size());
    return -1;
  }
  return elapsed.count();
}

// curl's own time for the transfer (its process start not counted), or negative on failure.
double TimeCurl(uint16_t port) {
  std::string command =
      "curl -s -o /dev/null -w '%{time_total} %{size_download}' gopher://127.0.0.1:" +
      std::to_string(port) + "/1x";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double seconds = -1;
  double size = 0;
  int fields = std::fscanf(pipe, "%lf %lf", &seconds, &size);
  if (pclose(pipe) != 0 || fields != 2 || size != static_cast<double>(kAnswerSize)) {
    std::fprintf(stderr, "curl failed (%d fields, %.0f bytes)\n", fields, size);
    return -1;
  }
  return seconds;
}

// Seconds to write every byte of a freshly allocated answer-sized block once: the floor for
// any reader that must hold the whole answer in new memory.
double TimeFirstTouch() {
  auto start = std::chrono::steady_clock::now();
  auto block = std::make_unique<char[]>(kAnswerSize);
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  volatile char sink = block[kAnswerSize / 2];
  (void)sink;
  return elapsed.count();
}

// Wall seconds of one process run with its output to /dev/null, and (through /usr/bin/time,
// which forks it from a small process of its own) its peak resident kB; a negative time if it
// failed. Spawned straight from this large process, the child's peak would count this one's.
double TimeProcess(std::vector<std::string> args, long* peakKb) {
  const std::string peakFile = "/tmp/bench_fetch_peak_" + std::to_string(getpid());
  if (peakKb) args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", peakFile});
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  (void)usage;
  if (peakKb) {
    std::FILE* file = std::fopen(peakFile.c_str(), "r");
    if (!file || std::fscanf(file, "%ld", peakKb) != 1) *peakKb = -1;
    if (file) std::fclose(file);
    std::remove(peakFile.c_str());
  }
  return elapsed.count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  if (rounds < 1) rounds = 1;
  TBulkServer server;

  std::string reused;
  // One of each first, unmeasured, so that none pays for warming the server's pages.
  if (TimeFetch(server.Port(), reused) < 0 || TimeCurl(server.Port()) < 0) return 1;

  std::vector<double> fetchSeconds, reusedSeconds, curlSeconds, touchSeconds;
  for (int round = 0; round < rounds; ++round) {
    std::string fresh;
    double fetch = TimeFetch(server.Port(), fresh);
    double warm = TimeFetch(server.Port(), reused);
    double curl = TimeCurl(server.Port());
    if (fetch <= 0 || warm <= 0 || curl <= 0) return 1;
    fetchSeconds.push_back(fetch);
    reusedSeconds.push_back(warm);
    curlSeconds.push_back(curl);
    touchSeconds.push_back(TimeFirstTouch());
  }

  const double size = Megabytes(kAnswerSize);
  double fetchMedian = size / Median(fetchSeconds);
  double reusedMedian = size / Median(reusedSeconds);
  double curlMedian = size / Median(curlSeconds);
  double fetchBest = size / *std::min_element(fetchSeconds.begin(), fetchSeconds.end());
  double reusedBest = size / *std::min_element(reusedSeconds.begin(), reusedSeconds.end());
  double curlBest = size / *std::min_element(curlSeconds.begin(), curlSeconds.end());
  std::printf("answer: %.0f MB over 127.0.0.1, %d rounds\n", size, rounds);
  std::printf("Fetch, new answer string:   median %8.1f MB/s   best %8.1f MB/s\n", fetchMedian,
              fetchBest);
  std::printf("Fetch, reused answer string: median %8.1f MB/s   best %8.1f MB/s\n", reusedMedian,
              reusedBest);
  std::printf("curl -o /dev/null:           median %8.1f MB/s   best %8.1f MB/s\n", curlMedian,
              curlBest);
  std::printf("first touch of new memory:   median %8.1f MB/s (the floor for a new string)\n",
              size / Median(touchSeconds));
  std::printf("ratio Fetch/curl, new string:    median %.2f   best %.2f\n",
              fetchMedian / curlMedian, fetchBest / curlBest);
  std::printf("ratio Fetch/curl, reused string: median %.2f   best %.2f\n",
              reusedMedian / curlMedian, reusedBest / curlBest);

  if (argc > 2) {
    const std::string port = std::to_string(server.Port());
    const std::vector<std::string> probe = {argv[2], "fetch", "127.0.0.1", port, "1x"};
    const std::vector<std::string> curl = {"curl", "-s", "-o", "/dev/null",
                                           "gopher://127.0.0.1:" + port + "/1x"};
    std::vector<double> probeWall, curlWall;
    long peakKb = 0, worstPeakKb = 0;
    for (int round = 0; round < rounds; ++round) {
      const double p = TimeProcess(probe, nullptr);
      const double c = TimeProcess(curl, nullptr);
      if (TimeProcess(probe, &peakKb) < 0) return 1;
      if (p < 0 || c < 0) {
        std::fprintf(stderr, "a process failed\n");
        return 1;
      }
      probeWall.push_back(p);
      curlWall.push_back(c);
      worstPeakKb = std::max(worstPeakKb, peakKb);
    }
    std::printf("process wall time, tolvane-probe fetch: median %.3f s   best %.3f s\n",
                Median(probeWall), *std::min_element(probeWall.begin(), probeWall.end()));
    std::printf("process wall time, curl -s -o /dev/null: median %.3f s   best %.3f s\n",
                Median(curlWall), *std::min_element(curlWall.begin(), curlWall.end()));
    std::printf("ratio probe/curl wall time:       median %.2f\n",
                Median(probeWall) / Median(curlWall));
    std::printf("tolvane-probe peak resident:      %ld kB (answer %zu kB; -1: no /usr/bin/time)\n",
                worstPeakKb, kAnswerSize / 1024);
  }
  return 0;
}
