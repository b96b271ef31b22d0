// Stand-in for an updater that runs until it is told to end: reads the named
// pipe given as its argument until its writer closes it, then ends with exit
// code 0.
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) return 3;
    char buf[64];
    while (::read(fd, buf, sizeof buf) > 0) {}
    ::close(fd);
    return 0;
}
