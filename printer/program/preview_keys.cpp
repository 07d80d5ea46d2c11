// Escape sequences of the keys the preview knows, as xterm-like terminals,
// tmux and the Linux console send them.
#include "printer/program/preview_keys.hpp"

namespace {

struct Sequence {
    const char* bytes;
    PreviewKey key;
};

// Entries are compared whole, so their order does not matter, and a key sent with extra
// parameters, such as ESC [1;5A, matches none of them.
const Sequence sequences[] = {
    {"\x1b[5~", PreviewKey::previous}, {"\x1b[6~", PreviewKey::next},
    {"\x1b[A", PreviewKey::up},        {"\x1b[B", PreviewKey::down},
    {"\x1b[C", PreviewKey::right},     {"\x1b[D", PreviewKey::left},
    {"\x1bOA", PreviewKey::up},        {"\x1bOB", PreviewKey::down},
    {"\x1bOC", PreviewKey::right},     {"\x1bOD", PreviewKey::left},
    {"\x1b[H", PreviewKey::first},     {"\x1b[F", PreviewKey::last},
    {"\x1bOH", PreviewKey::first},     {"\x1bOF", PreviewKey::last},
    {"\x1b[1~", PreviewKey::first},    {"\x1b[4~", PreviewKey::last},
    {"\x1b[7~", PreviewKey::first},    {"\x1b[8~", PreviewKey::last},
    {"\x1b[21~", PreviewKey::quit},    {"\x1bOk", PreviewKey::zoom_in},
    {"\x1bOm", PreviewKey::zoom_out},  {"\x1bOM", PreviewKey::enter},
};

// Length of the escape sequence at the front (ESC [ params final, ESC O x,
// or ESC x); 0 when it is not complete yet.
std::size_t sequence_length(const std::string& b) {
    // A lone ESC counts as incomplete, since the next byte decides which form it takes.
    if (b.size() < 2) return 0;
    if (b[1] == 'O') return b.size() >= 3 ? 3 : 0;
    // Any other byte after ESC makes a pair, so ESC q is taken as one unknown sequence and does
    // not quit.
    if (b[1] != '[') return 2;
    // Digits and semicolons lie below 0x40, so the scan passes over them to the final byte: ESC
    // [21~ ends at index 4 and gives 5.
    for (std::size_t i = 2; i < b.size(); ++i)
        if (b[i] >= 0x40 && b[i] <= 0x7e) return i + 1;
    return 0;
}

// Returns false for a byte that is no key and leaves `in` as it was; the caller then drops the
// byte.
bool plain_key(unsigned char c, PreviewInput& in) {
    switch (c) {
    case ' ': case 'j': case 'J': in.key = PreviewKey::next; return true;
    case 'k': case 'K': case 'b': in.key = PreviewKey::previous; return true;
    case '+': case '=': in.key = PreviewKey::zoom_in; return true;
    case '-': case '_': in.key = PreviewKey::zoom_out; return true;
    case '\r': case '\n': in.key = PreviewKey::enter; return true;
    case 0x7f: case 0x08: in.key = PreviewKey::backspace; return true;
    case 'p': case 'P': in.key = PreviewKey::print; return true;
    case 'q': case 'Q': in.key = PreviewKey::quit; return true;
    case 0x03: in.key = PreviewKey::interrupt; return true;
    case 0x1a: in.key = PreviewKey::suspend; return true;
    case 0x0c: in.key = PreviewKey::redraw; return true;
    default: break;
    }
    if (c >= '0' && c <= '9') {
        in.key = PreviewKey::digit;
        in.digit = static_cast<char>(c);
        return true;
    }
    return false;
}

}  // namespace

// Keys are appended in the order they came. With `final` false, "j" followed by ESC [ yields next
// and leaves ESC [ in `bytes` for the call that brings the rest.
void decode_keys(std::string& bytes, bool final, std::vector<PreviewInput>& keys) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[at]);
        if (c != 0x1b) {
            // The key here is only a starting value; it is pushed only once plain_key has replaced
            // it.
            PreviewInput in{PreviewKey::quit};
            if (plain_key(c, in)) keys.push_back(in);
            ++at;
            continue;
        }
        const std::string rest = bytes.substr(at);
        std::size_t length = sequence_length(rest);
        if (length == 0) {
            // `at` still points to the ESC, so the erase below keeps the unfinished sequence.
            if (!final) break;
            // A lone Esc; an unfinished sequence is dropped whole.
            if (rest.size() == 1) keys.push_back({PreviewKey::quit});
            at = bytes.size();
            break;
        }
        if (length == 2 && rest[1] == 0x1b) {
            // Esc pressed twice: the first one is a key of its own.
            keys.push_back({PreviewKey::quit});
            // Only one ESC is consumed, as the second may open a sequence: ESC ESC [A gives quit,
            // then up.
            ++at;
            continue;
        }
        for (const Sequence& s : sequences)
            if (rest.compare(0, length, s.bytes) == 0 && s.bytes[length] == '\0') keys.push_back({s.key});
        // An unknown sequence is skipped whole too, or its tail would be read as digits and
        // letters typed by the user.
        at += length;
    }
    bytes.erase(0, at);
}
