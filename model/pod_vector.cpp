#include "model/pod_vector.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace tolvane::model::pod_detail {

namespace {

// Below this the allocator's own storage serves; above it a mapping can grow without a copy. Low,
// so that the steps grown through the allocator leave little of its memory behind.
constexpr size_t kMapped = size_t{64} << 10;
// Below this no huge page fits in a mapping.
constexpr size_t kHugePageBytes = size_t{2} << 20;

size_t Rounded(size_t bytes) {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

// Advises huge pages for the whole mapping, never a part of it: advice on a part splits the
// mapping in several, and a split mapping can no longer grow (mremap refuses it).
void AdviseWholeMapping(void* data, size_t bytes) {
  if (bytes >= kHugePageBytes) ::madvise(data, Rounded(bytes), MADV_HUGEPAGE);
}

void* Map(size_t bytes) {
  void* data =
      mmap(nullptr, Rounded(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  AdviseWholeMapping(data, bytes);
  return data;
}

}  // namespace

void* Allocate(size_t bytes) {
  if (bytes >= kMapped) return Map(bytes);
  void* data = std::malloc(bytes);
  if (!data) throw std::bad_alloc();
  return data;
}

void* Reallocate(void* old, size_t had, size_t used, size_t bytes) {
  if (had >= kMapped && bytes >= kMapped) {
    void* data = mremap(old, Rounded(had), Rounded(bytes), MREMAP_MAYMOVE);
    if (data != MAP_FAILED) {
      if (bytes > had) AdviseWholeMapping(data, bytes);
      return data;
    }
    // Where the system cannot remap (a limit on mappings, for one), a new mapping and a copy do.
    data = Map(bytes);
    std::memcpy(data, old, used < bytes ? used : bytes);
    munmap(old, Rounded(had));
    return data;
  }
  if (had < kMapped && bytes < kMapped) {
    void* data = std::realloc(old, bytes);
    if (!data) throw std::bad_alloc();
    return data;
  }
  // Across the threshold: one copy of at most kMapped bytes (or of what shrinks below it).
  void* data = Allocate(bytes);
  std::memcpy(data, old, used < bytes ? used : bytes);
  Free(old, had);
  return data;
}

void Free(void* data, size_t bytes) {
  if (!data) return;
  if (bytes >= kMapped)
    munmap(data, Rounded(bytes));
  else
    std::free(data);
}

}  // namespace tolvane::model::pod_detail
