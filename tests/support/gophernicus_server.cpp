/*
 * Runs gophernicus on a loopback port behind socat: socat listens, forks for each connection and
 * execs the program. The constructor checks that the tools exist and builds a temporary folder
 * holding a copy of the program and a document root written from the given files. It opens
 * permissions, spawns socat and polls the port until it accepts. Stop ends socat and deletes the
 * folder; both the destructor and a failed constructor call it. CurlOutput fetches a URL with curl
 * and returns what it printed.
 */
#include "tests/support/gophernicus_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"

// Handed to posix_spawnp so socat gets the test's own environment.
extern char** environ;

namespace {

// Named when the tests were configured (see tests/support/CMakeLists.txt); empty when none was
// found.
constexpr const char* kGophernicus = TOLVANE_GOPHERNICUS;

// Splits PATH, or "/usr/bin:/bin" when unset, on ':' with the sbin folders appended, and returns
// true at the first folder holding an executable tool. For "/a:/b" it tries /a/tool, /b/tool,
// /usr/sbin/tool and then /sbin/tool; the loop ends once start passes the string's end.
bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  directories += ":/usr/sbin:/sbin";
  size_t start = 0;
  while (start <= directories.size()) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    std::string candidate = directories.substr(start, end - start) + "/" + tool;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool Accepts(uint16_t port) {
  int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

// Parent folders are made first, so names in the map may hold subfolders; a failed write throws.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Returns the absent tools separated by spaces, such as "socat curl", or an empty string when all
// are present; pop_back drops the trailing space.
std::string MissingGopherTools() {
  std::string missing;
  if (kGophernicus[0] == '\0') {
    missing += "gophernicus ";
  } else if (access(kGophernicus, X_OK) != 0) {
    missing += std::string(kGophernicus) + " ";
  }
  if (!OnPath("socat")) missing += "socat ";
  if (!OnPath("curl")) missing += "curl ";
  if (!missing.empty()) missing.pop_back();
  return missing;
}

TGophernicusServer::TGophernicusServer(const std::map<std::string, std::string>& files) {
  if (std::string missing = MissingGopherTools(); !missing.empty()) {
    throw std::runtime_error("not installed: " + missing);
  }
  char pattern[] = "/tmp/tolvane-gopher-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a document root");
  base_ = pattern;
  root_ = base_ + "/root";
  try {
    // The server runs as nobody, who may not reach into the build tree: it runs a copy.
    const std::string program = base_ + "/gophernicus";
    std::filesystem::copy_file(kGophernicus, program);
    std::filesystem::create_directory(root_);
    for (const auto& [name, bytes] : files) WriteFile(std::filesystem::path(root_) / name, bytes);
    // Everything must be readable by all, and the program runnable.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base_)) {
      // Folders and the program copy get 0755 and files get 0644. Under su=nobody the server holds
      // no owner rights, so it can read only what is open to all.
      chmod(entry.path().c_str(), entry.is_directory() || entry.path() == program ? 0755 : 0644);
    }
    chmod(base_.c_str(), 0755);

    port_ = RefusedLoopbackPort();
    std::string listen = "TCP-LISTEN:" + std::to_string(port_) + ",bind=127.0.0.1,reuseaddr,fork";
    // Only root can switch users, so socat drops its forked children to nobody only when the tests
    // run as root.
    if (geteuid() == 0) listen += ",su=nobody";
    std::string exec =
        "EXEC:" + program + " -h localhost -p " + std::to_string(port_) + " -r " + root_ + " -nf";
    std::vector<char*> argv = {const_cast<char*>("socat"), listen.data(), exec.data(), nullptr};
    if (posix_spawnp(&socat_, "socat", nullptr, nullptr, argv.data(), environ) != 0) {
      // Reset so Stop does not signal a process that never started.
      socat_ = -1;
      throw std::runtime_error("cannot start socat");
    }

    // Polls every 20 ms for up to 10 s. If waitpid reaps socat first, it has already exited, so
    // socat_ is cleared before throwing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Accepts(port_)) {
      int status = 0;
      if (waitpid(socat_, &status, WNOHANG) == socat_) {
        socat_ = -1;
        throw std::runtime_error("socat ended before it accepted a connection");
      }
      if (std::chrono::steady_clock::now() > deadline) {
        throw std::runtime_error("the server did not accept within 10 s");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } catch (...) {
    // A throwing constructor gets no destructor call, so Stop must end socat and remove the folder
    // here.
    Stop();
    throw;
  }
}

TGophernicusServer::~TGophernicusServer() {
  Stop();
}

void TGophernicusServer::Stop() {
  if (socat_ > 0) {
    kill(socat_, SIGTERM);
    waitpid(socat_, nullptr, 0);
    socat_ = -1;
  }
  if (!base_.empty()) {
    std::error_code ignored;
    // The error code keeps removal failures from throwing out of the destructor.
    std::filesystem::remove_all(base_, ignored);
  }
}

std::string CurlOutput(const std::string& url) {
  // -s keeps curl's progress meter out of the captured output.
  std::string command = "curl -s '" + url + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run curl");
  std::string output;
  char buffer[65536];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  int status = pclose(pipe);
  // Any nonzero pclose status, whether curl's exit code or a signal, throws instead of returning
  // partial output.
  if (status != 0) throw std::runtime_error("curl failed for " + url);
  return output;
}
