#pragma once
// The answers of the helper programs that read foreign files beside the
// program (old workbooks, desktop databases): one-byte tags, 32-bit numbers
// low byte first, and UTF-8 texts led by their length. The helpers build
// them with HelperAnswerWriter.h; the program reads them here and never
// trusts a length the answer states.

#include "framework/System.h"

#include <cstdint>
#include <string_view>

class THelperAnswer {
public:
    // Thrown where the answer ends before what it announces.
    struct TCut {};
    explicit THelperAnswer(std::string_view Bytes) : rest_(Bytes) {}
    bool Empty() const { return rest_.empty(); }
    char Tag();
    std::uint32_t Number();
    String Text();

private:
    std::string_view rest_;
};
