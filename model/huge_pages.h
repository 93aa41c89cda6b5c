// Large page buffers are touched once, front to back, right after they are allocated. With 4 KiB
// pages that first touch costs a page fault every 4 KiB, which dominates parsing; asking for
// transparent huge pages cuts the faults by 512.
#pragma once

#include <cstddef>

namespace tolvane::model {

// Advises the kernel to back [data, data + bytes) with huge pages where whole ones fit.
// Harmless where the kernel cannot: the advice is then ignored.
void AdviseHugePages(const void* data, size_t bytes);

// Reserves `capacity` in a string or vector and advises huge pages for its storage. Content
// already held is moved into the new storage only after the advice, so that it lands on huge
// pages too.
template <typename Container>
void ReserveLarge(Container& container, size_t capacity) {
  if (capacity <= container.capacity()) return;
  Container larger;
  larger.reserve(capacity);
  AdviseHugePages(larger.data(), larger.capacity() * sizeof(*larger.data()));
  larger.insert(larger.end(), container.begin(), container.end());
  container.swap(larger);
}

// The vector of plain records advises for itself and grows without a copy.
template <typename T>
class TPodVector;
template <typename T>
void ReserveLarge(TPodVector<T>& vector, size_t capacity) {
  vector.reserve(capacity);
}

}  // namespace tolvane::model
