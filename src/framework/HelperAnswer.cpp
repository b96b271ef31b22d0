/*
 * Reads an answer front to back: each call removes what it read from rest_, and a read past the
 * end throws TCut instead.
 */
#include "framework/HelperAnswer.h"

#include "framework/System.h"

char THelperAnswer::Tag() {
    if (rest_.empty()) throw TCut();
    const char c = rest_.front();
    rest_.remove_prefix(1);
    return c;
}

std::uint32_t THelperAnswer::Number() {
    if (rest_.size() < 4) throw TCut();
    std::uint32_t v = 0;
    // Bytes go in from the last, so 01 00 00 00 gives 1.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(rest_[std::size_t(i)]);
    rest_.remove_prefix(4);
    return v;
}

String THelperAnswer::Text() {
    const std::uint32_t n = Number();
    if (n > rest_.size()) throw TCut();
    const String s = Utf8ToString(rest_.substr(0, n));
    rest_.remove_prefix(n);
    return s;
}
