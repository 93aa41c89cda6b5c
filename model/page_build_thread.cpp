#include "model/page_build_thread.h"

namespace tolvane::model {

TPageBuildThread::TPageBuildThread(TPageBuilder& builder)
    : builder_(builder), thread_([this] { Run(); }) {}

TPageBuildThread::~TPageBuildThread() {
  Stop();
}

void TPageBuildThread::Feed(std::string_view answerSoFar) {
  std::unique_lock lock(mutex_);
  fed_ = answerSoFar;
  more_.notify_one();
  // A stopped builder catches up at once: it skips what is left.
  caughtUp_.wait(lock, [&] { return stopping_ || fed_.size() - built_ <= kMostBehind; });
}

void TPageBuildThread::Finish() {
  End(false);
}

void TPageBuildThread::Stop() {
  End(true);
}

void TPageBuildThread::End(bool stop) {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    stopping_ = stopping_ || stop;
  }
  more_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void TPageBuildThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    more_.wait(lock, [&] { return stopping_ || ending_ || fed_.size() > built_; });
    if (stopping_) return;
    if (fed_.size() == built_) return;  // ending, and everything fed is built
    // Built outside the lock, while the receiving thread takes in more.
    const std::string_view answer = fed_;
    lock.unlock();
    builder_.Feed(answer);
    lock.lock();
    built_ = answer.size();
    caughtUp_.notify_one();
  }
}

}  // namespace tolvane::model
