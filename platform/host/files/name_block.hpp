// The host names of one directory held in one block that grows in place, so
// a large directory is never held twice while it is read: for each name a tag
// byte of the reader's, then the name and a NUL.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

class NameBlock {
public:
    NameBlock() = default;
    NameBlock(const NameBlock&) = delete;
    NameBlock& operator=(const NameBlock&) = delete;
    ~NameBlock() { std::free(data_); }
    // Where the name starts; false when no room could be had.
    bool append(char tag, const char* name, std::uint32_t* at) {
        std::size_t length = std::strlen(name);
        std::size_t needed = size_ + length + 2;
        if (needed > UINT32_MAX) return false;
        if (needed > capacity_) {
            std::size_t capacity = std::max<std::size_t>(needed, capacity_ < 4096 ? 4096 : capacity_ * 2);
            char* grown = static_cast<char*>(std::realloc(data_, capacity));
            if (!grown) return false;
            data_ = grown;
            capacity_ = capacity;
        }
        data_[size_] = tag;
        std::memcpy(data_ + size_ + 1, name, length + 1);
        *at = static_cast<std::uint32_t>(size_ + 1);
        size_ = needed;
        return true;
    }
    const char* data() const { return data_; }
    const char* name_at(std::uint32_t at) const { return data_ + at; }
    char tag_at(std::uint32_t at) const { return data_[at - 1]; }
    void release() {
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
