#pragma once
// What a document may add to its text beyond what it spells out: repeated rows and cells, runs
// of spaces given by a count, empty columns, list labels. Each is legitimate, but a short file
// of repeats would otherwise give gigabytes: together they add at most 1024 bytes for each byte
// of the input (and never past 16 MB), after which each is written once, or not at all.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace flatdoc::zip {

class ExpansionBudget {
public:
    static constexpr std::uint64_t kPerInputByte = 1024;
    static constexpr std::uint64_t kLimit = std::uint64_t{16} << 20;

    explicit ExpansionBudget(std::int64_t inputSize)
        : left_(std::min<std::uint64_t>(kLimit,
                                        static_cast<std::uint64_t>(std::max<std::int64_t>(
                                            inputSize, 0)) * kPerInputByte))
    {
    }

    // True, and `bytes` taken, while the budget holds them.
    bool take(std::size_t bytes)
    {
        if (bytes > left_)
            return false;
        left_ -= bytes;
        return true;
    }
    // As many of `wanted` bytes as are left, taken.
    std::size_t takeUpTo(std::size_t wanted)
    {
        std::size_t granted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, left_));
        left_ -= granted;
        return granted;
    }

private:
    std::uint64_t left_;
};

}  // namespace flatdoc::zip
