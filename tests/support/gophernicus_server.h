// A real Gopher server for tests: Debian's gophernicus (the program that scripts/test.sh unpacks
// from its package, or an installed one) started per connection by socat on a free 127.0.0.1 port,
// serving a temporary document root that the test fills. gophernicus will not run as root, so socat
// drops to "nobody" when the tests run as root.
//
//   TGophernicusServer server({{"gophermap", "0About\tabout.txt\n"}, {"about.txt", "Hi\n"}});
//   Fetch("127.0.0.1", server.Port(), "", answer);
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

class TGophernicusServer {
 public:
  // Writes `files` (path under the root → bytes), starts the server and waits until it accepts.
  // Throws std::runtime_error if a tool is missing or the server does not come up.
  explicit TGophernicusServer(const std::map<std::string, std::string>& files);
  // Stops the server and removes the document root and the program's copy.
  ~TGophernicusServer();
  TGophernicusServer(const TGophernicusServer&) = delete;
  TGophernicusServer& operator=(const TGophernicusServer&) = delete;

  uint16_t Port() const { return port_; }
  const std::string& Root() const { return root_; }

 private:
  void Stop();

  std::string base_;  // holds the document root and the copy of the program
  std::string root_;
  uint16_t port_ = 0;
  pid_t socat_ = -1;
};

// The tools that TGophernicusServer and a curl comparison need and that are missing (socat and
// curl by name, gophernicus by its configured path, or by name when none was found), separated
// by spaces; empty when all are there.
std::string MissingGopherTools();

// What `curl -s URL` writes to stdout, byte for byte. Throws if curl fails.
std::string CurlOutput(const std::string& url);
