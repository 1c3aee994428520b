// Arrays carved one after another out of memory that the caller provides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "scan/finder.hpp"

namespace torvelin::scan {

class Arena {
public:
    explicit Arena(Work work) : next_(work.bytes), end_(work.bytes + work.size) {}

    // Room for `count` values of T, each made as T{}; nullptr where the memory is used up.
    template <typename T>
    T* take(std::size_t count)
    {
        std::uint8_t* start = aligned(alignof(T));
        if (start == nullptr || static_cast<std::size_t>(end_ - start) / sizeof(T) < count) {
            return nullptr;
        }
        T* values = reinterpret_cast<T*>(start);
        for (std::size_t index = 0; index < count; ++index) {
            ::new (static_cast<void*>(values + index)) T{};
        }
        next_ = start + count * sizeof(T);
        return values;
    }

    // How many values of T are left room for.
    template <typename T>
    [[nodiscard]] std::size_t room() const
    {
        std::uint8_t* start = aligned(alignof(T));
        return start == nullptr ? 0 : static_cast<std::size_t>(end_ - start) / sizeof(T);
    }

private:
    [[nodiscard]] std::uint8_t* aligned(std::size_t alignment) const
    {
        const auto address = reinterpret_cast<std::uintptr_t>(next_);
        const std::uintptr_t padding = (alignment - address % alignment) % alignment;
        if (padding > static_cast<std::uintptr_t>(end_ - next_)) {
            return nullptr;
        }
        return next_ + padding;
    }

    std::uint8_t* next_;
    std::uint8_t* end_;
};

}  // namespace torvelin::scan
