// The tests' own temporary files, as the suite shares them between users.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace {

// Sets TMPDIR and the umask for as long as it lives.
class TTemporaryFolderAt {
public:
    TTemporaryFolderAt(const std::string& Folder, mode_t Umask) : umask_(::umask(Umask)) {
        if (const char* was = std::getenv("TMPDIR")) was_ = was;
        ::setenv("TMPDIR", Folder.c_str(), 1);
    }
    ~TTemporaryFolderAt() {
        ::umask(umask_);
        if (was_) ::setenv("TMPDIR", was_->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    TTemporaryFolderAt(const TTemporaryFolderAt&) = delete;
    TTemporaryFolderAt& operator=(const TTemporaryFolderAt&) = delete;

private:
    mode_t umask_;
    std::optional<std::string> was_;
};

// What another user (nobody) gets when it takes the turn at Lock: 0 when it
// opened and locked it, else the errno of the step that failed.
int TurnTakenByNobody(const std::string& Lock) {
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
        const int fd = ::open(Lock.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) ::_exit(errno);
        ::_exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// The lock through which the tests with large files take turns lies in the
// temporary folder every user's tests share: whoever makes it, under
// whatever umask, every other user can open and lock it.
TEST(LargeFilesTurn, TheLockAnyUserMakesEveryUserCanTake) {
    TempDir shared;
    ::chmod(shared.path().c_str(), 01777);  // as the system's temporary folder is
    const std::string lock = shared.file("cfgtest-large-files.lock");
    {
        const TTemporaryFolderAt at(shared.path(), 077);
        const LargeFilesTurn turn;
    }
    struct stat st{};
    ASSERT_EQ(::stat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0444, 0444u) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(st.st_mode & 0133, 0u) << "nobody else may write it: " << std::oct << (st.st_mode & 07777);
    if (::geteuid() == 0) {
        EXPECT_EQ(TurnTakenByNobody(lock), 0);
    }
    // It is taken again as it stands, and nothing else is left beside it.
    {
        const TTemporaryFolderAt at(shared.path(), 077);
        const LargeFilesTurn turn;
    }
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(shared.path())) left.insert(e.path().filename());
    EXPECT_EQ(left, std::set<std::string>{"cfgtest-large-files.lock"});
}
