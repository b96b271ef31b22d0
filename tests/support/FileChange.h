#pragma once
// Changes to a file behind an editor's back, as another configurator on the
// same project or a hand edit would make them.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

// Writes bytes of the same length over the file's own and puts its
// modification time back: an edit within the same moment, by place, size
// and time the file as it was.
inline void Rewrite_Unseen(const std::string& file, const std::string& bytes) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    ASSERT_EQ(std::size_t(st.st_size), bytes.size());
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}
