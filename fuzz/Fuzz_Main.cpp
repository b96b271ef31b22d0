// The libFuzzer executable: the environment variable FUZZ_TARGET names the
// target it runs (scripts/fuzz sets it).

#include "Fuzz_Targets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const TFuzzTarget* Target = nullptr;

// libFuzzer reads its flags after this call: a target's own longest input
// joins them unless the command line gives one.
void Add_Max_Len(int* Argc, char*** Argv) {
    if (Target->MaxLen == 0) return;
    for (int i = 1; i < *Argc; ++i)
        if (std::strncmp((*Argv)[i], "-max_len=", 9) == 0) return;
    static std::vector<char*> args;
    static std::string flag;
    flag = "-max_len=" + std::to_string(Target->MaxLen);
    args.assign(*Argv, *Argv + *Argc);
    args.insert(args.begin() + 1, flag.data());
    args.push_back(nullptr);
    *Argc += 1;
    *Argv = args.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
    const char* name = std::getenv("FUZZ_TARGET");
    Target = name ? Find_Fuzz_Target(name) : nullptr;
    if (!Target) {
        std::fprintf(stderr, "FUZZ_TARGET names none of the targets:");
        for (const TFuzzTarget& t : Fuzz_Targets()) std::fprintf(stderr, " %s", t.Name);
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    Add_Max_Len(Argc, Argv);
    Fuzz_Initialize();
    // What a target sets up on first use (fonts, styles, the platform's
    // caches) is set up here, not in the first input, whose time counts.
    static const std::uint8_t none = 0;
    Fuzz_Run(*Target, &none, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Run(*Target, Data, Size);
    return 0;
}
