// A vector of plain records for the large arrays of a page (row records, line starts), which grow
// while the answer still arrives. Past a threshold its storage is a mapping of its own that grows
// by remapping: the records are never copied, and room not yet written takes no memory, so a page
// built in steps holds no more than one built at once.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace tolvane::model {

namespace pod_detail {

// Storage of `bytes`; a mapping of its own from 64 KiB on.
void* Allocate(size_t bytes);
// Moves `old` (holding `used` bytes in storage of `had`) into storage of `bytes`.
void* Reallocate(void* old, size_t had, size_t used, size_t bytes);
void Free(void* data, size_t bytes);

}  // namespace pod_detail

template <typename T>
class TPodVector {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  TPodVector() = default;
  TPodVector(const TPodVector& other) { *this = other; }
  TPodVector(TPodVector&& other) noexcept { swap(other); }
  TPodVector& operator=(const TPodVector& other) {
    if (this == &other) return *this;
    clear();
    reserve(other.size_);
    if (other.size_) std::memcpy(data_, other.data_, other.size_ * sizeof(T));
    size_ = other.size_;
    return *this;
  }
  TPodVector& operator=(TPodVector&& other) noexcept {
    TPodVector(std::move(other)).swap(*this);
    return *this;
  }
  ~TPodVector() { pod_detail::Free(data_, capacity_ * sizeof(T)); }

  void swap(TPodVector& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& operator[](size_t i) { return data_[i]; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  void push_back(const T& value) {
    if (size_ == capacity_) reserve(capacity_ < 16 ? 16 : capacity_ * 2);
    data_[size_++] = value;
  }
  // Only shrinks.
  void resize(size_t count) {
    if (count < size_) size_ = count;
  }
  void clear() {
    pod_detail::Free(data_, capacity_ * sizeof(T));
    data_ = nullptr;
    size_ = capacity_ = 0;
  }
  void reserve(size_t count) {
    if (count <= capacity_) return;
    data_ = static_cast<T*>(data_ ? pod_detail::Reallocate(data_, capacity_ * sizeof(T),
                                                           size_ * sizeof(T), count * sizeof(T))
                                  : pod_detail::Allocate(count * sizeof(T)));
    capacity_ = count;
  }
  // Gives back the room past the records, without copying them.
  void shrink_to_fit() {
    if (capacity_ == size_) return;
    if (size_ == 0) {
      clear();
      return;
    }
    data_ = static_cast<T*>(
        pod_detail::Reallocate(data_, capacity_ * sizeof(T), size_ * sizeof(T), size_ * sizeof(T)));
    capacity_ = size_;
  }

 private:
  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace tolvane::model
