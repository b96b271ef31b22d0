#pragma once
// How a helper program builds its answer (see HelperAnswer.h): whole in
// memory, then written to its standard output at once. Header only: the
// helpers are programs of their own, built without the program's libraries.

#include <cstdint>
#include <string>
#include <string_view>

inline void PutAnswerNumber(std::string& Out, std::uint32_t V) {
    for (int i = 0; i < 4; ++i) Out += char(V >> (8 * i) & 0xFF);
}

inline void PutAnswerText(std::string& Out, std::string_view S) {
    PutAnswerNumber(Out, std::uint32_t(S.size()));
    Out.append(S);
}
