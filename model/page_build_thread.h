// Builds a page on a thread of its own while the receiving thread takes in the rest of its
// answer, so that receiving and building each have a core: the receiving thread only tells it
// how far the answer has come. For an answer whose bytes stay in place while it arrives.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <thread>

#include "model/page.h"

namespace tolvane::model {

class TPageBuildThread {
 public:
  // How far the build may fall behind the answer: 256 KiB of the most costly page to build (a
  // flood of empty lines, a row for each byte) are built in under 10 ms.
  static constexpr size_t kMostBehind = 256 << 10;

  // Starts the thread, which feeds `builder` from now on; throws std::system_error when no thread
  // can be started. The builder's stop flag, if any, must be set before.
  explicit TPageBuildThread(TPageBuilder& builder);
  // Ends the thread as Stop does.
  ~TPageBuildThread();
  TPageBuildThread(const TPageBuildThread&) = delete;
  TPageBuildThread& operator=(const TPageBuildThread&) = delete;

  // All of the answer so far, at the same address as every view given before, which it extends.
  // Waits while the build is more than kMostBehind bytes behind, so that little is left when the
  // last byte arrives and the sender is held to the pace of the build.
  void Feed(std::string_view answerSoFar);
  // Returns once everything fed is built (or the builder was stopped), the thread ended.
  void Finish();
  // Ends the thread soon, whatever is left unbuilt; once it returns the answer is no longer read.
  void Stop();

 private:
  void Run();
  void End(bool stop);

  TPageBuilder& builder_;
  std::mutex mutex_;
  std::condition_variable more_;
  std::condition_variable caughtUp_;
  std::string_view fed_;   // the answer so far, as the receiving thread last gave it
  size_t built_ = 0;       // how much of it the builder has been given
  bool ending_ = false;    // nothing more will be fed
  bool stopping_ = false;  // what is left need not be built
  std::thread thread_;
};

}  // namespace tolvane::model
