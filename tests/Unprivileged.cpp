/*
 * Runs the current test a second time as the user nobody when the process is root, and turns that
 * child's exit status into a result here. The parent finds its own program file, makes a state
 * folder for nobody, builds an environment and a filter that names one test, then spawns setpriv
 * and waits. A variable in the child's environment marks it as the child, so a child that is still
 * root reports a failure instead of spawning again.
 */
#include "Unprivileged.h"

#include "TempTree.h"
#include "fileops/SystemErrors.h"

#include <QDir>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{

constexpr const char *ChildFlag = "TESSARY_TEST_UNPRIVILEGED_CHILD";
constexpr const char *SetPriv = "/usr/bin/setpriv";

// readlink writes no terminating zero, so the string is built from the returned length. An empty
// result means the link could not be read, and the caller then skips the test.
std::string OwnExecutable()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// A temporary folder that belongs to nobody, removed again with what it holds.
struct TNobodyStateFolder {
    std::string Path;

    // Path is set once the folder exists and belongs to nobody; after a failure it stays empty and
    // the destructor removes nothing.
    TNobodyStateFolder()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp ? tmp : "/tmp") + "/tessary-state-XXXXXX";
        // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        passwd entry{};
        passwd *nobody = nullptr;
        char buffer[1024];
        // An unknown user, or an entry too large for the buffer, leaves the pointer null.
        getpwnam_r("nobody", &entry, buffer, sizeof buffer, &nobody);
        if (nobody && chown(pattern.c_str(), nobody->pw_uid, nobody->pw_gid) == 0)
            Path = pattern;
        else
            rmdir(pattern.c_str());
    }
    ~TNobodyStateFolder()
    {
        if (!Path.empty())
            QDir(QString::fromStdString(Path)).removeRecursively();
    }
    // A copy would remove the same folder a second time, perhaps while it is still in use.
    TNobodyStateFolder(const TNobodyStateFolder &) = delete;
    TNobodyStateFolder &operator=(const TNobodyStateFolder &) = delete;
};

} // namespace

bool RerunAsUnprivilegedUser()
{
    if (!RunningAsRoot())
        return false;
    if (getenv(ChildFlag) != nullptr) {
        ADD_FAILURE() << "setpriv left the child process running as root";
        return true;
    }
    const std::string exe = OwnExecutable();
    if (access(SetPriv, X_OK) != 0 || exe.empty()) {
        // GTEST_SKIP returns from the enclosing function without a value, which a bool function
        // cannot do; the lambda takes that return.
        [] {
            GTEST_SKIP() << "running as root and setpriv is missing: permissions not testable";
        }();
        return true;
    }
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::string flag = std::string(ChildFlag) + "=1";

    // The child's runs keep their records in a state folder of its own:
    // the build tree's belongs to root.
    const TNobodyStateFolder state;
    // The entries are borrowed pointers: stateVar and flag must outlive the spawn.
    std::vector<char *> env;
    // The inherited value is dropped, as two entries of one name would leave it open which counts.
    for (char **e = environ; *e; ++e)
        if (strncmp(*e, "XDG_STATE_HOME=", 15) != 0)
            env.push_back(*e);
    std::string stateVar = "XDG_STATE_HOME=" + state.Path;
    env.push_back(stateVar.data());
    env.push_back(flag.data());
    env.push_back(nullptr);
    std::string exeArg = exe;
    std::vector<char *> argv = {const_cast<char *>(SetPriv),
                                const_cast<char *>("--reuid=nobody"),
                                const_cast<char *>("--regid=nogroup"),
                                const_cast<char *>("--clear-groups"),
                                exeArg.data(),
                                filter.data(),
                                nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno.
    const int err = posix_spawn(&pid, SetPriv, nullptr, nullptr, argv.data(), env.data());
    if (err != 0) {
        ADD_FAILURE() << "cannot start setpriv: " << SystemMessageText(err).toStdString();
        return true;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // setpriv ends with 126 or 127 when it cannot start the program, for
    // example when the build folder is closed to other users.
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127)) {
        [] {
            GTEST_SKIP()
                << "the user nobody cannot run this test program: permissions not testable";
        }();
        return true;
    }
    // A child killed by a signal fails here too. The number shown is the raw wait status, so exit
    // code 1 reads as 256.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the test failed as user nobody (status " << status << "), see its output above";
    return true;
}
