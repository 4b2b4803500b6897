/*
 * Keeps an iconv descriptor in `state` from a successful open, which convert needs first, until
 * destruction. convert passes its output through a fixed buffer, so input of any length is taken
 * in rounds.
 */
#include "TextConverter.h"

#include <cerrno>

#include <iconv.h>

namespace platform {

namespace {

const char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

iconv_t handle(void* state) {
    return static_cast<iconv_t>(state);
}

}  // namespace

TextConverter::~TextConverter() {
    if (state != nullptr) {
        iconv_close(handle(state));
    }
}

bool TextConverter::open(const std::string& name) {
    const iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == iconv_t(-1)) {
        return false;
    }
    state = cd;
    return true;
}

std::size_t TextConverter::convert(const char* bytes, std::size_t size, bool atEnd, std::string& utf8) {
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = size;
    char out[16384];
    while (inLeft > 0) {
        char* outAt = out;
        std::size_t outLeft = sizeof out;
        const std::size_t result = iconv(handle(state), &in, &inLeft, &outAt, &outLeft);
        utf8.append(out, std::size_t(outAt - out));
        // On E2BIG only `out` is full: `in` and `inLeft` have already moved on, so the next round
        // resumes there.
        if (result != std::size_t(-1) || errno == E2BIG) {
            continue;
        }
        // In GBK, bytes 61 C4 give "a" and return 1; at the end, C4 becomes U+FFFD and 2 is
        // returned.
        if (errno == EINVAL && !atEnd) {
            break;  // a character the next bytes finish
        }
        // A byte no character starts with, or a character the input cuts off.
        utf8 += replacement;
        ++in;
        --inLeft;
        // Back to the initial shift state after the skipped byte.
        iconv(handle(state), nullptr, nullptr, nullptr, nullptr);
    }
    return std::size_t(in - bytes);
}

}  // namespace platform
