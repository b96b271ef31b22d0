/*
 * Runs one test again, by itself, in a child process of the same executable that enters a user
 * namespace before main, where it is root. An environment marker tells the child's static
 * initialiser to enter the namespace. The parent waits for the child and reads its output from an
 * unnamed file. It turns the exit code and the test framework's summary lines into this test's
 * failure, its skip, or nothing.
 */
#include "support/UserNamespace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Set only in the child's environment; the initialiser removes it once the namespace is made.
constexpr const char* kMarker = "CONFIGURATOR_TEST_IN_USER_NAMESPACE";
// The exit code of a process run again that could not enter its namespace.
constexpr int kNoUserNamespace = 77;

// One write of the whole text: a short write counts as failure, like any error of open or write.
bool WriteFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// In the process run again, before main and so before any thread: a user
// namespace in which this user is root, with the powers over the network
// and mount namespaces that its threads make.
const bool g_inUserNamespace = [] {
    if (!std::getenv(kMarker)) return false;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // "deny" goes to setgroups before gid_map is written, as the kernel requires of a user without
    // privilege; each map makes the one outer id inside id 0.
    if (::unshare(CLONE_NEWUSER) != 0 || !WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        // Goes to the captured output, which the parent puts into its skip message.
        std::printf("cannot make a user namespace: %s\n", std::strerror(errno));
        std::fflush(stdout);
        ::_exit(kNoUserNamespace);
    }
    // The programs the test starts are no test run again.
    ::unsetenv(kMarker);
    return true;
}();

// GTEST_SKIP returns only from this helper, so the caller must still return.
void Skip(const std::string& why) { GTEST_SKIP() << why; }

// The test's own lines of its output: from its start to its end.
std::string TestLines(const std::string& output) {
    const std::size_t from = output.find("[ RUN      ]");
    const std::size_t to = output.find("[----------] Global test environment tear-down");
    // With no "[ RUN" line the whole output is kept; with no tear-down line, everything from the
    // first "[ RUN" line on.
    return from == std::string::npos ? output : output.substr(from, to == std::string::npos ? to : to - from);
}

}  // namespace

bool MayMakeNamespacesHere() {
    // Root, or already the child: the test goes on here.
    if (g_inUserNamespace || ::geteuid() == 0) return true;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) {
        ADD_FAILURE() << "MayMakeNamespacesHere is for a running test";
        return false;
    }
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // Its output goes to a file of no name, read once it ended.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/user-namespace-test-XXXXXX";
    const int out = ::mkstemp(pattern.data());
    if (out < 0) {
        ADD_FAILURE() << "cannot make a file for the test's output (" << pattern << "): " << std::strerror(errno);
        return false;
    }
    ::unlink(pattern.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kMarker) + "=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::vector<char*> argv = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, out, 2);
    pid_t pid = -1;
    const int started = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started == 0)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    std::string output;
    char buf[4096];
    // pread at the bytes read so far: the shared file offset stands at the end after the child's
    // writes.
    for (ssize_t n; (n = ::pread(out, buf, sizeof buf, off_t(output.size()))) > 0;) output.append(buf, std::size_t(n));
    ::close(out);
    if (started != 0) {
        ADD_FAILURE() << "cannot run the test again in a user namespace: " << std::strerror(started);
        return false;
    }
    // A signal counts as 128 plus its number, so SIGKILL (9) gives 137.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == kNoUserNamespace) {
        Skip("needs root, or a user namespace, which this system does not give a user: " + output);
    } else if (code != 0) {
        ADD_FAILURE() << "run again in a user namespace, the test failed (exit code " << code << "):\n"
                      << TestLines(output);
    } else if (output.find("[  SKIPPED ] 1 test") != std::string::npos) {
        Skip("run again in a user namespace, the test skipped:\n" + TestLines(output));
    } else if (output.find("[  PASSED  ] 1 test.") == std::string::npos) {
        ADD_FAILURE() << "run again in a user namespace, the test did not run:\n" << output;
    }
    // The test ran in the child, or was skipped, so the caller returns either way.
    return false;
}
