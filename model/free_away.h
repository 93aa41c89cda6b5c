// Freeing a large page gives its memory back to the system, which takes milliseconds per hundred
// megabytes: too long for the window's thread. This hands the freeing to a thread of its own.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

namespace tolvane::model {

template <typename T>
void FreeAway(T&& value) {
  auto* held = new T(std::forward<T>(value));
  try {
    std::thread([held] { delete held; }).detach();
  } catch (const std::system_error&) {
    delete held;  // no thread to spare: freed here after all
  }
}

}  // namespace tolvane::model
