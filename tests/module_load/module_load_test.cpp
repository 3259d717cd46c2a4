// The library is loaded here with dlopen and unloaded with dlclose, as a host would; the
// program does not link it. The debugger output goes to standard error when
// ZUMBRA_DEBUG_OUTPUT=1, so a child process sets that, sends its standard error to a pipe
// and loads and unloads the library, then exits; the parent reads what the hooks wrote.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

char const* g_library = nullptr;

// Runs `body` in a child whose standard error is captured; returns what it wrote, and the
// child's exit status in *status.
template <class F>
std::string StderrOfChild(F body, int* status) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDERR_FILENO);
    close(fds[1]);
    // A normal exit: a library that the loader keeps mapped after dlclose is unloaded here.
    std::exit(body());
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  waitpid(pid, status, 0);
  return out;
}

}  // namespace

TEST(ModuleLoad, HooksWriteTheTwoLines) {
  ASSERT_NE(g_library, nullptr) << "pass the library's path";
  int status = -1;
  const std::string err = StderrOfChild(
      [] {
        setenv("ZUMBRA_DEBUG_OUTPUT", "1", 1);
        void* h = dlopen(g_library, RTLD_NOW | RTLD_LOCAL);
        if (!h) return 2;
        // Seen before the unload: written by the load hook, not at exit.
        fputs("<loaded>", stderr);
        if (!dlsym(h, "_ZN2Qz12theMatrStateE")) return 3;
        if (dlclose(h) != 0) return 4;
        fputs("<closed>", stderr);
        return 0;
      },
      &status);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << err;
  const size_t init = err.find("Zumbra.DLL Initializing!\n");
  const size_t loaded = err.find("<loaded>");
  const size_t term = err.find("Zumbra.DLL Terminating!\n");
  ASSERT_NE(init, std::string::npos) << err;
  ASSERT_NE(term, std::string::npos) << err;
  EXPECT_LT(init, loaded);
  EXPECT_LT(loaded, term);
  // The library is built without "unique" symbols, so the loader unmaps it at dlclose and
  // the unload hook runs there, not at process exit.
  const size_t closed = err.find("<closed>");
  ASSERT_NE(closed, std::string::npos) << err;
  EXPECT_LT(term, closed);
  // Each line once.
  EXPECT_EQ(err.find("Zumbra.DLL Initializing!", init + 1), std::string::npos);
  EXPECT_EQ(err.find("Zumbra.DLL Terminating!", term + 1), std::string::npos);
}

TEST(ModuleLoad, SilentWithoutTheSwitch) {
  int status = -1;
  const std::string err = StderrOfChild(
      [] {
        unsetenv("ZUMBRA_DEBUG_OUTPUT");
        void* h = dlopen(g_library, RTLD_NOW | RTLD_LOCAL);
        if (!h) return 2;
        return dlclose(h) == 0 ? 0 : 4;
      },
      &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(err, "");
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc > 1) g_library = argv[1];
  return RUN_ALL_TESTS();
}
