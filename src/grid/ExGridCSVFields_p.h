#pragma once
// The fields of one CSV record, as the reader takes them. Each field is a
// view: of the record itself for nearly every field, so that a load copies
// a field's characters once, straight into the row that keeps them; only a
// quoted field with doubled quotes is made anew, in a buffer the caller
// reuses.

#include "framework/System.h"

#include <string_view>

namespace CSVFields {

// Leading blanks go, but never the last character; true when any went.
inline bool StripLeadingBlanks(std::u16string_view& S) {
    std::size_t n = 0;
    while (S.size() - n >= 2 && S[n] == u' ') ++n;
    S.remove_prefix(n);
    return n > 0;
}

// One past the quote that closes a quoted field whose opening quote is
// gone from S, or 0 when none does: the last quote of an odd run of quotes
// that a character other than a quote follows, or a quote that ends S. An
// even run is a quote written twice and stays inside the field.
inline std::size_t QuoteEnd(std::u16string_view S) {
    for (std::size_t i = S.find(u'"'); i != std::u16string_view::npos; i = S.find(u'"', i)) {
        const std::size_t runStart = i;
        while (i < S.size() && S[i] == u'"') ++i;
        if (i == S.size() || (i - runStart) % 2 == 1) return i;
    }
    return 0;
}

// S with each pair of quotes made one (four in a row become two): S itself
// when it holds no quote, else the text made in Buffer.
inline std::u16string_view Collapsed(std::u16string_view S, String& Buffer) {
    if (S.find(u'"') == std::u16string_view::npos) return S;
    Buffer.clear();
    for (std::size_t i = 0; i < S.size(); ++i) {
        Buffer += S[i];
        if (S[i] == u'"' && i + 1 < S.size() && S[i + 1] == u'"') ++i;
    }
    return Buffer;
}

// Gives Field the fields of Line in order: leading blanks stripped, a
// quoted field without its quotes and with doubled quotes made single. A
// text after a field's closing quote and before the next delimiter is
// dropped; where no delimiter follows, it is a field of its own. An empty
// text after the last delimiter is no field. A view given to Field lives
// until Field returns.
template <class TField>
void Split(std::u16string_view Line, Char D, String& Buffer, TField&& Field) {
    constexpr auto npos = std::u16string_view::npos;
    std::size_t p;
    while (D && (p = Line.find(D)) != npos) {
        if (StripLeadingBlanks(Line)) p = Line.find(D);
        std::u16string_view field;
        if (!Line.empty() && Line[0] == u'"') {
            Line.remove_prefix(1);
            if (const std::size_t q = QuoteEnd(Line); q > 0) {
                field = Collapsed(Line.substr(0, q - 1), Buffer);
                Line.remove_prefix(q);
            }
            p = Line.find(D);
        } else {
            field = Line.substr(0, p);
        }
        Field(field);
        Line.remove_prefix(p == npos ? 0 : p + 1);
    }
    if (Line.empty()) return;
    StripLeadingBlanks(Line);
    if (Line[0] == u'"') {
        Line.remove_prefix(1);
        if (!Line.empty() && Line.back() == u'"') Line.remove_suffix(1);
        Field(Collapsed(Line, Buffer));
        return;
    }
    Field(Line);
}

}  // namespace CSVFields
