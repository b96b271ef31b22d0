// Every input of the fuzz corpus, the reproducers of past findings among
// them, goes through its target in the normal build: a parser that breaks
// again crashes here, and the sanitizer build names the fault. So do the
// heavy inputs (fuzz/heavy/<target>/): files that declare the largest sizes
// a reader takes, which take seconds each under the sanitizers and so are
// no seeds for the fuzzer, whose seeds keep their shapes at smaller sizes.

#include "Fuzz_Targets.h"
#include "framework/RichEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// gtest names a target by its name.
void PrintTo(const TFuzzTarget& Target, std::ostream* Out) { *Out << Target.Name; }

namespace {

class FuzzReplay : public ::testing::TestWithParam<TFuzzTarget> {};

TEST_P(FuzzReplay, EveryInputOfTheCorpusIsReadWithoutHarm) {
    const TFuzzTarget& target = GetParam();
    const std::filesystem::path dir = std::filesystem::path(FUZZ_CORPUS_DIR) / target.Name;
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    ASSERT_FALSE(inputs.empty()) << dir;
    const std::filesystem::path heavy = std::filesystem::path(FUZZ_HEAVY_DIR) / target.Name;
    if (std::filesystem::is_directory(heavy))
        for (const auto& entry : std::filesystem::directory_iterator(heavy))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        std::ifstream file(input, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        // Twice, as the fuzzer runs a finding again: targets keep their grids
        // and windows between inputs, and the second run starts from what the
        // first left (a grid of a whole sheet's size to put back, say).
        // How long an input takes is the fuzzer's to judge (its time-out),
        // not this test's.
        for (int run = 0; run < 2; ++run)
            Fuzz_Run(target, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

// Reproducers found in readers that have no target here yet: each folder of
// the corpus is read by the reader itself (the input's first byte selects
// nothing), until a target of that name takes it over.
struct TUntargeted {
    const char* Name;
    void (*Read)(const std::string& Input);
};

const TUntargeted Untargeted[] = {
    {"rtf", [](const std::string& Input) { ReadRTF(Input.substr(std::min<std::size_t>(Input.size(), 1))); }},
};

TEST(FuzzReplay, ReproducersOfReadersWithoutATargetAreReadWithoutHarm) {
    for (const TUntargeted& reader : Untargeted) {
        if (Find_Fuzz_Target(reader.Name)) continue;
        const std::filesystem::path dir = std::filesystem::path(FUZZ_CORPUS_DIR) / reader.Name;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream file(entry.path(), std::ios::binary);
            reader.Read(std::string{std::istreambuf_iterator<char>(file), {}});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(Fuzz_Targets().begin(), Fuzz_Targets().end()),
                         [](const ::testing::TestParamInfo<TFuzzTarget>& info) { return std::string(info.param.Name); });

}  // namespace
