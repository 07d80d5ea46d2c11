// The bytes of a sample QXW.EXE: a small MZ program (it prints one line and
// ends), the version tag with its separator and version text, the marker
// "QXW FLAGS", a gap, the lead-in FF FF, an option block and a correct MZ
// header checksum. The shape can be varied to make the odd files tests need.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct SampleExeShape {
    bool version_tag = true;
    std::string version_text = "1.33 ";  // the bytes after "Version" and its separator
    std::string before_marker;           // bytes just in front of "QXW FLAGS"
    bool marker = true;
    std::string gap = std::string(2, '\0');  // between the marker and FF FF
    bool lead_in = true;
    std::size_t block_bytes = 422;       // fewer cuts the block short at the end of the file
    std::size_t filler = 64;             // zero bytes between the version text and the marker
    std::size_t tail = 16;               // bytes after the block
};

// Offsets 18 and 19 counted as 0; an odd last byte as a word with high byte 0.
inline std::uint16_t sample_exe_word_sum(const std::string& image) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (i == 18 || i == 19) continue;
        unsigned byte = static_cast<unsigned char>(image[i]);
        sum = static_cast<std::uint16_t>(sum + (i & 1 ? byte << 8 : byte));
    }
    return sum;
}

inline void sample_exe_put_word(std::string& image, std::size_t offset, unsigned value) {
    image[offset] = static_cast<char>(value & 0xFF);
    image[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// `block` points at the 422 bytes of an OptionBlock.
inline std::string sample_exe_image(const void* block, const SampleExeShape& shape = {}) {
    constexpr std::size_t header_size = 32;
    std::string image(header_size, '\0');
    // The program: DS = CS, print the line at `message` with DOS function 09h,
    // end with function 4Ch.
    const char message[] = "Sample print program for trying qxset's F1 and F2.\r\n$";
    constexpr unsigned char code_size = 14;
    const unsigned char code[code_size] = {
        0x0E, 0x1F,              // push cs; pop ds
        0xBA, code_size, 0x00,   // mov dx, message
        0xB4, 0x09, 0xCD, 0x21,  // mov ah, 9; int 21h
        0xB8, 0x00, 0x4C,        // mov ax, 4C00h
        0xCD, 0x21,              // int 21h
    };
    image.append(reinterpret_cast<const char*>(code), code_size);
    image.append(message, sizeof message - 1);
    image += " Sample QXW.EXE ";
    if (shape.version_tag) image += std::string("Version") + " " + shape.version_text;
    image.append(shape.filler, '\0');
    image += shape.before_marker;
    if (shape.marker) image += "QXW FLAGS";
    image += shape.gap;
    if (shape.lead_in) image += "\xFF\xFF";
    std::size_t bytes = shape.block_bytes < 422 ? shape.block_bytes : 422;
    image.append(static_cast<const char*>(block), bytes);
    if (bytes == 422) image.append(shape.tail, '\0');

    std::size_t size = image.size();
    std::size_t load_size = size - header_size;
    image[0] = 'M';
    image[1] = 'Z';
    sample_exe_put_word(image, 2, static_cast<unsigned>(size % 512));        // bytes on the last page
    sample_exe_put_word(image, 4, static_cast<unsigned>((size + 511) / 512));  // pages
    sample_exe_put_word(image, 8, header_size / 16);                          // header paragraphs
    sample_exe_put_word(image, 10, 0x20);                                     // least extra memory
    sample_exe_put_word(image, 12, 0xFFFF);                                   // most extra memory
    sample_exe_put_word(image, 14, static_cast<unsigned>((load_size + 15) / 16));  // stack segment
    sample_exe_put_word(image, 16, 0x200);                                    // stack pointer
    sample_exe_put_word(image, 24, 0x1C);                                     // relocation table
    sample_exe_put_word(image, 18, static_cast<std::uint16_t>(~sample_exe_word_sum(image)));
    return image;
}
