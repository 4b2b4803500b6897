/*
 * Joins the stages and settles whose error is reported. Opening goes from the file upwards and
 * stops at the first failure; after that, reads ask only the text stage, which pulls from
 * decompression.
 */
#include "InputSource.h"

std::string InputSource::belowError() const {
    // An empty error here means the failure came from the file beneath.
    if (!stream.error().empty()) {
        return stream.error();
    }
    return file.error();
}

// Runs again for each member, with the encoding kept from open().
bool InputSource::startText() {
    if (text.start([this](char* into, std::size_t size) { return stream.read(into, size); }, encoding)) {
        return true;
    }
    errorText = text.error().empty() ? belowError() : text.error();
    return false;
}

bool InputSource::open(const std::string& path, const TextEncoding& textEncoding) {
    encoding = textEncoding;
    if (!file.open(path)) {
        errorText = file.error();
        return false;
    }
    if (!stream.open(file)) {
        errorText = belowError();
        return false;
    }
    return startText();
}

std::ptrdiff_t InputSource::read(char* into, std::size_t size) {
    const std::ptrdiff_t got = text.read(into, size);
    if (got < 0) {
        errorText = belowError();
    }
    return got;
}

bool InputSource::nextMember() {
    if (!stream.nextMember()) {
        errorText = stream.error();
        return false;
    }
    return startText();
}
