// Files and art: named allocations, resource lookup, pictures and image collections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A block obtained with allocNamed. The name labels it for the "no memory" message only.
struct NamedBlock {
    std::string name;
    std::vector<uint8_t> bytes;

    uint8_t* data() { return bytes.data(); }
    size_t size() const { return bytes.size(); }
    std::span<uint8_t> span() { return bytes; }
};

// A zero-filled block of `size` bytes, or null when memory cannot be had (or a test made this
// name fail).
NamedBlock* allocNamed(const char* name, size_t size);
void freeNamed(const char* name, NamedBlock* block);
