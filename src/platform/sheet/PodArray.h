/*
 * Keeps trivially copyable values in one block whose kind follows its byte size. Below
 * kLargeBlockBytes it is a malloc block resized with realloc. From that size on it is a mapped
 * block, rounded up to a multiple of kLargeBlockBytes and resized with remapLargeBlock. reallocate
 * is the one place that moves between the two kinds, and release picks the matching free by the
 * same size test, so m_capacity must always describe the block m_data points to. Growth doubles
 * the capacity from 16 on.
 */
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/sheet/LargeBlocks.h"

namespace ledgora::sheet {

/// A growable array of plain values in one block: a malloc block while small, then mapped pages
/// that grow by remapping rather than copying, so a sheet of millions of cells never holds two
/// copies of a column while it grows; untouched capacity costs no resident memory.
template <typename T>
class PodArray {
    // The memcpy, memmove and realloc copies are only valid for trivially copyable types.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray& other) { *this = other; }
    // Swapping with the default members leaves other empty, holding no block.
    PodArray(PodArray&& other) noexcept { swap(other); }
    ~PodArray() { release(); }

    PodArray& operator=(const PodArray& other) {
        if (this != &other) {
            // clear frees the old block first, so reserve makes a block of exactly other's size
            // rather than keeping a larger one.
            clear();
            reserve(other.m_size);
            if (other.m_size) std::memcpy(m_data, other.m_data, other.m_size * sizeof(T));
            m_size = other.m_size;
        }
        return *this;
    }
    PodArray& operator=(PodArray&& other) noexcept {
        // other is emptied into moved, and this array's old block is freed when moved goes out of
        // scope.
        PodArray moved(std::move(other));
        swap(moved);
        return *this;
    }
    void swap(PodArray& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }
    /// Bytes of the values held.
    std::size_t usedBytes() const { return m_size * sizeof(T); }
    /// Bytes held by the block, capacity included.
    std::size_t allocatedBytes() const { return m_capacity * sizeof(T); }

    void push_back(T value) {
        if (m_size == m_capacity) grow(m_size + 1);
        m_data[m_size++] = value;
    }
    /// Appends count values from values.
    void append(const T* values, std::size_t count) {
        if (m_size + count > m_capacity) grow(m_size + count);
        if (count) std::memcpy(m_data + m_size, values, count * sizeof(T));
        m_size += count;
    }
    /// Appends count uninitialised values and returns the first of them.
    T* extend(std::size_t count) {
        // The new values hold whatever the block held, so callers must write them before reading
        // them.
        if (m_size + count > m_capacity) grow(m_size + count);
        T* first = m_data + m_size;
        m_size += count;
        return first;
    }
    void insert(std::size_t at, T value) {
        if (m_size == m_capacity) grow(m_size + 1);
        // Precondition: at is at most size. The tail moves one slot up, with memmove because the
        // ranges overlap.
        std::memmove(m_data + at + 1, m_data + at, (m_size - at) * sizeof(T));
        m_data[at] = value;
        ++m_size;
    }
    /// Drops the values from size on.
    void truncate(std::size_t size) {
        // Never grows and keeps the block, so the capacity stays for later appends.
        if (size < m_size) m_size = size;
    }
    void reserve(std::size_t capacity) {
        if (capacity > m_capacity) reallocate(capacity);
    }
    void clear() {
        release();
        m_data = nullptr;
        m_size = m_capacity = 0;
    }
    void shrinkToFit() {
        if (m_size == 0)
            clear();
        else if (m_size < m_capacity)
            reallocate(m_size);
    }

private:
    void grow(std::size_t needed) {
        // Doubling with a floor of 16, and at least needed: capacity 0 grows to 16 and 16 to 32,
        // while appending 100 values to 20 held in a capacity of 32 asks for 120.
        std::size_t capacity = m_capacity < 16 ? 16 : m_capacity * 2;
        reallocate(capacity < needed ? needed : capacity);
    }
    // The block's size, not the values', decides its kind, so this agrees with the test reallocate
    // used when it made the block.
    bool mapped() const { return m_capacity * sizeof(T) >= kLargeBlockBytes; }
    void reallocate(std::size_t capacity) {
        std::size_t bytes = capacity * sizeof(T);
        if (bytes >= kLargeBlockBytes) {
            // Rounds up to a multiple of 2 MiB: with 8-byte values, a capacity of 300000 (2400000
            // bytes) becomes 4194304 bytes, a capacity of 524288.
            bytes = (bytes + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1);
            capacity = bytes / sizeof(T);
            // mapped() still sees the old capacity here.
            if (mapped()) {
                m_data = static_cast<T*>(remapLargeBlock(m_data, m_capacity * sizeof(T), bytes));
            } else {
                // Crossing the threshold upwards costs one copy into the new mapping; later growth
                // remaps.
                T* block = static_cast<T*>(mapLargeBlock(bytes));
                if (m_size) std::memcpy(block, m_data, m_size * sizeof(T));
                std::free(m_data);
                m_data = block;
            }
        } else if (mapped()) {
            // Shrinking below the threshold, as shrinkToFit can, moves the values back into a
            // malloc block.
            T* block = static_cast<T*>(std::malloc(bytes));
            if (!block) throw std::bad_alloc();
            if (m_size) std::memcpy(block, m_data, m_size * sizeof(T));
            unmapLargeBlock(m_data, m_capacity * sizeof(T));
            m_data = block;
        } else {
            // realloc of a null m_data allocates, so the first growth needs no special case.
            void* block = std::realloc(m_data, bytes);
            if (!block) throw std::bad_alloc();
            m_data = static_cast<T*>(block);
        }
        m_capacity = capacity;
    }
    // Only frees; clear resets the members when the array lives on.
    void release() {
        if (mapped())
            unmapLargeBlock(m_data, m_capacity * sizeof(T));
        else
            std::free(m_data);
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace ledgora::sheet
