/*
 * Tests the single-instance lock and launch hand-over end to end, using real sockets, files and
 * forked processes in a fresh temporary folder that is removed afterwards. The holder's dir sits
 * two missing levels below that root, so Acquire has to create them. Received gathers launches
 * from the listener thread under a mutex and wakes waiters, which lets each test wait with a
 * timeout. The cases cover a second Acquire, Release, a killed holder, a missing holder, malformed
 * and silent peers, a folder others can enter, and argument formatting for the log.
 */
#include "internal/shell/instance.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <regex>

#include "internal/sys/log.hpp"

namespace korvalo::shell {
namespace {

using std::chrono::milliseconds;

class InstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in XXXXXX in place, so tmpl then holds the created path.
    char tmpl[] = "/tmp/korvalo-instance-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    // Neither run nor app.id exists yet.
    dir_ = root_ + "/run/app.id";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Collects the launches a holder receives.
  struct Received {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<Launch> launches;
    // The lambda captures this, so the Received must outlive every holder that calls it.
    // notify_all runs under the lock, so a waiter cannot miss a push.
    InstanceLock::LaunchHandler Handler() {
      return [this](const Launch& l) {
        std::lock_guard lock(mu);
        launches.push_back(l);
        cv.notify_all();
      };
    }
  };

  std::string root_;
  std::string dir_;
};

TEST_F(InstanceTest, SecondLaunchHandsOverToHolder) {
  Received got;
  auto holder = InstanceLock::Acquire(dir_, got.Handler());
  ASSERT_TRUE(holder) << holder.error().message;
  ASSERT_NE(*holder, nullptr);
  struct stat st {};
  ASSERT_EQ(stat(dir_.c_str(), &st), 0);
  // The leaf folder made by Acquire must be exactly 0700 in its permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A second Acquire in the same process still finds the lock busy. flock belongs to the open file
  // description, and this call opens the file anew.
  auto second = InstanceLock::Acquire(dir_, nullptr);
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(*second, nullptr) << "the lock is already held";

  // Arguments are bytes: one that is not UTF-8 is handed over unchanged.
  Launch launch{"/work dir", {"/usr/bin/korvalo", "a b", "\"quoted\"", "ünï", "\xff.csv"}};
  // Spaces, quotes, non-ASCII text and a lone 0xff byte must all arrive byte for byte.
  ASSERT_TRUE(HandOver(dir_, launch, milliseconds(2000)));
  std::unique_lock lock(got.mu);
  // The holder calls the handler only after writing the ack, so HandOver may return before the
  // launch is recorded. wait_for covers that gap.
  ASSERT_TRUE(
      got.cv.wait_for(lock, std::chrono::seconds(5), [&] { return !got.launches.empty(); }));
  ASSERT_EQ(got.launches.size(), 1u);
  EXPECT_EQ(got.launches[0].cwd, launch.cwd);
  EXPECT_EQ(got.launches[0].argv, launch.argv);
}

TEST_F(InstanceTest, ReleaseRemovesSocketAndFreesLock) {
  auto holder = InstanceLock::Acquire(dir_, nullptr);
  ASSERT_TRUE(holder && *holder);
  (*holder)->Release();
  // Release unlinks the socket, so this HandOver finds nothing to connect to and gives up after
  // its 100 ms.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/instance.sock"));
  auto hand = HandOver(dir_, Launch{"/", {"x"}}, milliseconds(100));
  EXPECT_FALSE(hand) << "nobody listens any more";

  // The lock is free again because Release closed the lock fd.
  auto next = InstanceLock::Acquire(dir_, nullptr);
  ASSERT_TRUE(next) << next.error().message;
  EXPECT_NE(*next, nullptr);
}

TEST_F(InstanceTest, KilledHolderLeavesNoStaleLock) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child holds the lock in its own process, so SIGKILL can end it without running any
  // destructor or Release.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto holder = InstanceLock::Acquire(dir_, nullptr);
    // The child reports through the pipe, so the parent tests only once the lock is really held.
    char c = (holder && *holder) ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    // pause keeps the child, and with it the lock, alive until the kill.
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  auto while_alive = InstanceLock::Acquire(dir_, nullptr);
  ASSERT_TRUE(while_alive);
  EXPECT_EQ(*while_alive, nullptr);

  // The kernel drops the flock when the dead child's descriptors close. waitpid ensures that has
  // happened before the next Acquire.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  // The dead holder's socket file is still there; the next holder replaces it.
  ASSERT_TRUE(std::filesystem::exists(dir_ + "/instance.sock"));
  Received got;
  // Acquire unlinks the leftover socket file before binding; binding over it would fail.
  auto next = InstanceLock::Acquire(dir_, got.Handler());
  ASSERT_TRUE(next) << next.error().message;
  ASSERT_NE(*next, nullptr);
  EXPECT_TRUE(HandOver(dir_, Launch{"/", {"again"}}, milliseconds(2000)));
}

TEST_F(InstanceTest, HandOverWithoutHolderFailsAfterRetrying) {
  // The folders exist but the socket does not, so every connect fails and HandOver retries every
  // 25 ms.
  ASSERT_EQ(mkdir((root_ + "/run").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
  auto start = std::chrono::steady_clock::now();
  auto hand = HandOver(dir_, Launch{"/", {"x"}}, milliseconds(200));
  ASSERT_FALSE(hand);
  // The last connect error names the socket path.
  EXPECT_NE(hand.error().message.find("instance.sock"), std::string::npos) << hand.error().message;
  // The retry loop stops only after the deadline, so at least 200 ms must pass.
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(200));
}

// No line can crash the holder: each bad one is logged, left unacknowledged
// and ignored, and the next hand-over still goes through.
TEST_F(InstanceTest, HolderIgnoresGarbageAndKeepsListening) {
  Received got;
  auto holder = InstanceLock::Acquire(dir_, got.Handler());
  ASSERT_TRUE(holder && *holder);
  // Each case is sent with '\n' appended, or sends nothing, and names a piece of the log message
  // it must produce.
  struct Case {
    const char* name;
    std::string line;
    const char* logged;
  };
  // The nesting case is about 400 KB, under the 1 MiB limit, so it is refused for its depth and
  // not its length. The NUL case shows that bytes after a NUL still reach the decoder.
  const Case cases[] = {
      {"not json", "not json", "Invalid value."},
      {"deep nesting", std::string(200000, '[') + std::string(200000, ']'),
       "nested deeper than 64 levels (at byte 64)"},
      {"wrong shape", R"({"cwd":"/","argv":[1]})", R"(expected {"cwd": string, "argv": [)"},
      {"no end of line", "", "closed before the end of the line"},
      {"bytes after a NUL", std::string(R"({"cwd":"/","argv":["x"]})") + '\0' + "garbage",
       "The document root must not be followed by other values."},
  };
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = dir_ + "/instance.sock";
  // The address is built by hand so that raw bytes can be sent without going through HandOver.
  memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    testing::internal::CaptureStderr();
    std::string data = c.line.empty() ? "" : c.line + "\n";
    for (size_t off = 0; off < data.size();) {
      ssize_t n = write(fd, data.data() + off, data.size() - off);
      ASSERT_GT(n, 0);
      off += static_cast<size_t>(n);
    }
    // With nothing written, shutting the write side gives the holder end of stream, and Receive
    // reports that as closed before the end of the line.
    if (data.empty()) shutdown(fd, SHUT_WR);
    char buf[8];
    // read returning 0 means the holder closed the connection without sending the ack.
    EXPECT_EQ(read(fd, buf, sizeof buf), 0) << "closed without an acknowledgement";
    close(fd);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("instance socket: ignored a malformed hand-over: "), std::string::npos)
        << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    // Each bad message must be logged exactly once, as a single line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
  // After all the bad lines, the holder still accepts and acknowledges a proper hand-over.
  EXPECT_TRUE(HandOver(dir_, Launch{"/", {"ok"}}, milliseconds(2000)));
  (*holder)->Release();
  std::lock_guard lock(got.mu);
  // Release joins the listener, so every launch is recorded by now, and only the good one is
  // there.
  ASSERT_EQ(got.launches.size(), 1u);
  EXPECT_EQ(got.launches[0].argv, std::vector<std::string>{"ok"});
}

// Peers that connect and say nothing do not hold up a real hand-over, which
// is acknowledged well before their own 5 s run out.
TEST_F(InstanceTest, SilentPeersDoNotDelayAHandOver) {
  Received got;
  auto holder = InstanceLock::Acquire(dir_, got.Handler());
  ASSERT_TRUE(holder && *holder);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = dir_ + "/instance.sock";
  memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  std::vector<int> silent;
  // These peers connect and never write. Each one sits in the holder's pending list with its own 5
  // s deadline.
  for (int i = 0; i < 3; ++i) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    silent.push_back(fd);
  }
  // The 1000 ms patience is shorter than those 5 s, so success shows the real hand-over was served
  // alongside the silent peers.
  EXPECT_TRUE(HandOver(dir_, Launch{"/", {"real"}}, milliseconds(1000)));
  (*holder)->Release();
  // The silent sockets are closed only after Release, so they stayed open for the whole hand-over.
  for (int fd : silent) close(fd);
  std::lock_guard lock(got.mu);
  ASSERT_EQ(got.launches.size(), 1u);
  EXPECT_EQ(got.launches[0].argv, std::vector<std::string>{"real"});
}

TEST_F(InstanceTest, RefusesFolderOthersCanEnter) {
  ASSERT_EQ(mkdir((root_ + "/run").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir_.c_str(), 0755), 0);
  // chmod sets 0755 whatever the umask removed from mkdir's mode.
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  auto holder = InstanceLock::Acquire(dir_, nullptr);
  ASSERT_FALSE(holder);
  EXPECT_NE(holder.error().message.find("not a private folder"), std::string::npos);
}

TEST(SecondLaunchLogTest, FormatsArgsAndStampsTheLine) {
  struct Case {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{}, "[]"},
      {{"/usr/bin/korvalo"}, "[/usr/bin/korvalo]"},
      {{"korvalo", "a", "b c"}, "[korvalo a b c]"},
      {{"korvalo", "ünï", R"(C:\x\n)", "\xff"}, "[korvalo ünï C:\\x\\n \xff]"},
      {{"korvalo", "a\nb", "c\rd\te", "\x1b[31m", "x\x7f", std::string(1, '\0')},
       R"([korvalo a\nb c\rd\te \x1b[31m x\x7f \x00])"},
  };
  // Elements are joined by single spaces inside brackets. Backslashes and non-UTF-8 bytes pass
  // through unchanged, while control characters, including NUL and DEL, are escaped.
  for (const Case& c : cases) EXPECT_EQ(FormatArgs(c.args), c.want);

  // An argument with a line break in it stays on the one line.
  testing::internal::CaptureStderr();
  // The newline inside the argument must come out escaped. The log then holds one stamped line,
  // with the fake stamp kept inside the args.
  sys::LogLine("second instance launch attempted, args: " +
               FormatArgs(std::vector<std::string>{
                   "/opt/korvalo", "x\n2026/01/01 00:00:00 second instance launch attempted"}));
  std::string line = testing::internal::GetCapturedStderr();
  // The regex requires a real stamp at the start, the escaped \n in the middle and a single final
  // newline.
  EXPECT_TRUE(std::regex_match(
      line, std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} second instance launch attempted, )"
                       R"(args: \[/opt/korvalo x\\n2026/01/01 00:00:00 second instance )"
                       R"(launch attempted\]\n)")))
      << line;
}

}  // namespace
}  // namespace korvalo::shell
