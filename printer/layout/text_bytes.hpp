// The bytes of one text file as the layout reads them: either owned (a text
// made in memory) or a view over memory held elsewhere (the program maps a
// file), whose holder is told which bytes the layout has passed, so that
// memory stays flat however long the file is.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

// What holds a view's bytes: told that the bytes before `offset` are not
// needed again soon (they may be read again later; the holder keeps them
// readable).
class TextHolder {
public:
    virtual ~TextHolder() = default;
    virtual void passed(std::size_t offset) const = 0;
};

class TextBytes {
public:
    const unsigned char* data() const { return holder_ ? view_ : owned_.data(); }
    std::size_t size() const { return holder_ ? view_size_ : owned_.size(); }
    bool empty() const { return size() == 0; }
    unsigned char operator[](std::size_t i) const { return data()[i]; }
    const unsigned char* begin() const { return data(); }
    const unsigned char* end() const { return data() + size(); }

    // Owned bytes.
    template <class It>
    void assign(It first, It last) {
        holder_.reset();
        owned_.assign(first, last);
    }
    void push_back(unsigned char b) {
        holder_.reset();
        owned_.push_back(b);
    }
    // A view over `size` bytes at `data`, kept readable by `holder`.
    void view(const unsigned char* data, std::size_t size, std::shared_ptr<const TextHolder> holder) {
        owned_.clear();
        view_ = data;
        view_size_ = size;
        holder_ = std::move(holder);
    }
    // The layout has passed the bytes before `offset` (size() for all of them).
    void passed(std::size_t offset) const {
        if (holder_) holder_->passed(offset);
    }

private:
    std::vector<unsigned char> owned_;
    const unsigned char* view_ = nullptr;
    std::size_t view_size_ = 0;
    std::shared_ptr<const TextHolder> holder_;
};
