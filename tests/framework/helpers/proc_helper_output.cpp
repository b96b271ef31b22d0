// Stand-in for a helper that answers on its standard output: writes BYTES
// bytes ('x') there and a line on its diagnostics, then sleeps MS
// milliseconds with its output still open or (CLOSE 1) closed, and ends with
// exit code CODE.
//     proc_helper_output BYTES MS CODE [CLOSE]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 4) return 99;
    const std::string bytes(std::size_t(std::atol(argv[1])), 'x');
    std::fputs("diagnostics\n", stderr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
    if (argc > 4 && std::atoi(argv[4]) == 1) ::close(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
    return std::atoi(argv[3]);
}
