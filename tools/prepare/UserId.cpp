#include "UserId.h"

#include <Poco/String.h>

#include <charconv>
#include <limits>
#include <optional>

namespace {

// Up to nine plain digits, the way logs write ids: always within 32 bits.
std::optional<int32_t> readShortDigits(std::string_view text) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int32_t value = 0;
    for (const char c : text) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned('0');
        if (digit > 9) {
            return std::nullopt;
        }
        value = value * 10 + int32_t(digit);
    }
    return value;
}

// Every other form: blanks around it, a sign, ten or more digits. Out of line, so that the
// short digits' path stays short.
[[gnu::noinline]] UserId parseOtherId(std::string_view text) {
    UserId id;
    const std::string digits = Poco::trim(std::string(text));
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    // from_chars takes a minus sign but not a plus.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') {
        ++first;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (end != last || first == last || (error != std::errc() && error != std::errc::result_out_of_range)) {
        return id;
    }
    if (error == std::errc::result_out_of_range || value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min()) {
        id.status = UserId::Status::BeyondRange;
        return id;
    }
    id.status = UserId::Status::Read;
    id.value = int32_t(value);
    return id;
}

}  // namespace

UserId parseUserId(std::string_view text) {
    if (const std::optional<int32_t> value = readShortDigits(text)) {
        return UserId{UserId::Status::Read, *value};
    }
    return parseOtherId(text);
}
