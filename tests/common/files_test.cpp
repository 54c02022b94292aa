// The file rules on real files in a scratch folder: a replacement never follows a link, never
// waits on a FIFO, never writes into a device, and a failed one leaves the old file whole and
// nothing beside it; reads of the terminal's own files take regular files only.
#include "common/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fcntl.h>

#include <functional>
#include <thread>
#include <variant>
#include <vector>

#include "common/file_test_support.h"

namespace q47 {
namespace {

namespace fs = std::filesystem;
using test::contents;
using test::put;
using test::TempFolder;

// Far longer than the 4096 bytes that the failing-write test allows, so that write breaks off part
// way; comparing the whole content also catches a file cut short.
const std::vector<std::uint8_t> kNewBytes(40790, 0x5A);

// One thing that can stand at the name before the write. `plant` sets it up, and `error` is the
// exact reason `replace_file` must then give.
struct WriteCase {
  const char* what;
  // Puts something at `target` (the name written) in `folder`; false when this run cannot.
  std::function<bool(const TempFolder& folder, const fs::path& target)> plant;
  const char* error;  // nullptr: written
};

// Root passes permission checks, while making a device node needs privilege. The read-only folder
// and the device case therefore need opposite users, and no single run covers both.
bool as_root() { return geteuid() == 0; }

// Each case plants its obstacle in a fresh folder, counts the entries, calls `replace_file` and
// looks at the folder again. A success must leave exactly the new file; a refusal must leave the
// count as it was, which shows up a forgotten temporary file.
TEST(Files, ReplaceRefusesWhatIsNotARegularFileAndKeepsEveryOldFileWhole) {
  const WriteCase cases[] = {
      {"nothing there", [](auto&, auto&) { return true; }, nullptr},
      {"an older file",
       [](auto&, auto& target) {
         put(target, "old");
         return true;
       },
       nullptr},
      {"a link to another file",
       [](auto& folder, auto& target) {
         // The link's target lies in the same folder so that the loop can check afterwards that
         // its content is still "other".
         put(folder / "other", "other");
         fs::create_symlink(folder / "other", target);
         return true;
       },
       "Is a symbolic link"},
      {"a link to nowhere",
       [](auto& folder, auto& target) {
         // Opening this link for writing with creation would make the file "nowhere"; the loop
         // checks after the refusal that it does not exist.
         fs::create_symlink(folder / "nowhere", target);
         return true;
       },
       "Is a symbolic link"},
      {"a link to /dev/full",
       [](auto&, auto& target) {
         // The expected reason names the link and not the device behind it: the name itself is
         // judged, without following it.
         fs::create_symlink("/dev/full", target);
         return true;
       },
       "Is a symbolic link"},
      {"a FIFO", [](auto&, auto& target) { return mkfifo(target.c_str(), 0644) == 0; },
       "Is a FIFO"},
      {"a folder",
       [](auto&, auto& target) {
         fs::create_directory(target);
         return true;
       },
       "Is a directory"},
      {"a device like /dev/full",
       [](auto&, auto& target) {
         // Makes a character device with the numbers of /dev/full on Linux. Without the privilege
         // `mknod` fails, the plant returns false and the case is skipped.
         return mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
       },
       "Is a device"},
      {"a read-only folder",
       [](auto& folder, auto& target) {
         // The old file must be written before the folder loses its write permission. Read and
         // execute remain, so the entries can still be counted, and the destructor of `TempFolder`
         // gives the owner full rights again before it deletes.
         put(target, "old");
         fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
         return !as_root();  // root writes there all the same; the end-to-end test mounts one
       },
       "Permission denied"},
  };
  for (const WriteCase& c : cases) {
    // The path depends only on the name and the process id, so each case uses the same one; the
    // folder of the previous case is removed at the end of its pass.
    TempFolder folder("q47-files");
    const fs::path target = folder / "SCR_1F.BMP";
    // A case that cannot be set up is named on standard output and passed over, so the others
    // still run.
    if (!c.plant(folder, target)) {
      std::printf("skipped: %s (needs %s)\n", c.what, as_root() ? "a user without root" : "root");
      continue;
    }
    // Counted after planting, because the cases start with different numbers: the link to another
    // file gives 2 entries, the link to nowhere 1.
    const std::size_t entries_before = folder.entries();
    const bool other_exists = fs::exists(folder / "other");
    const Status written = replace_file(target.string(), kNewBytes);
    if (c.error == nullptr) {
      EXPECT_TRUE(written) << c.what << ": " << written.error().reason;
      EXPECT_EQ(contents(target), std::string(kNewBytes.begin(), kNewBytes.end())) << c.what;
      EXPECT_EQ(folder.entries(), 1u) << c.what << ": nothing left beside it";
      continue;
    }
    // Ends the test if the write succeeded, since the next line reads an error that would not
    // exist.
    ASSERT_FALSE(written) << c.what;
    EXPECT_EQ(written.error().reason, c.error) << c.what;
    EXPECT_EQ(folder.entries(), entries_before) << c.what << ": nothing left beside it";
    if (other_exists) {
      EXPECT_EQ(contents(folder / "other"), "other") << c.what << ": the link's target";
    }
    EXPECT_FALSE(fs::exists(folder / "nowhere")) << c.what;
  }
}

// The limit lets a file grow to 4096 of the 40790 bytes before writing fails. An implementation
// that wrote straight into the target would already have lost the old byte by then.
TEST(Files, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
  TempFolder folder("q47-files");
  const fs::path target = folder / "Q47CLCD.CFG";
  put(target, "\x02");
  {
    // The inner block lifts the limit before the checks below, and also when an assertion leaves
    // the test early.
    const test::FileSizeLimit full(4096);  // the disk fills during the write
    const Status written = replace_file(target.string(), kNewBytes);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().reason, "File too large");
  }
  EXPECT_EQ(contents(target), "\x02");
  EXPECT_EQ(folder.entries(), 1u);
}

TEST(Files, AReplacementKeepsTheOldPermissions) {
  TempFolder folder("q47-files");
  const fs::path target = folder / "Q47CLCD.CFG";
  put(target, "\x01");
  // Owner read and write plus group read is 0400 + 0200 + 0040 = 0640. That differs from the 0644
  // a new file gets under the common umask 022, so a replacement with default rights would be
  // noticed.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(replace_file(target.string(), std::vector<std::uint8_t>{3}));
  EXPECT_EQ(test::permission_bits(target), 0640u);
  EXPECT_EQ(contents(target), "\x03");
}

// The limit passed is 1 byte, and a longer file is cut there, not refused: "\x03\x07" reads as
// "\x03". The FIFO has no writer, so a reader that opened it and waited would hang the test.
TEST(Files, ReadingTheTerminalsFilesTakesRegularFilesOnly) {
  struct ReadCase {
    const char* what;
    std::function<void(const TempFolder& folder, const fs::path& target)> plant;
    Result<std::string> expected;
  };
  const ReadCase cases[] = {
      {"no file", [](auto&, auto&) {}, Error{"No such file or directory", true}},
      {"a file, read up to the limit", [](auto&, auto& target) { put(target, "\x03\x07"); },
       std::string("\x03")},
      {"an empty file", [](auto&, auto& target) { put(target, ""); }, std::string()},
      {"a link",
       [](auto& folder, auto& target) {
         // The target is a readable regular file, so the refusal can come only from the link.
         put(folder / "other", "\x02");
         fs::create_symlink(folder / "other", target);
       },
       Error{"Is a symbolic link"}},
      {"a FIFO", [](auto&, auto& target) { ASSERT_EQ(mkfifo(target.c_str(), 0644), 0); },
       Error{"Is a FIFO"}},
      {"a folder", [](auto&, auto& target) { fs::create_directory(target); },
       Error{"Is a directory"}},
  };
  for (const ReadCase& c : cases) {
    TempFolder folder("q47-files");
    const fs::path target = folder / "Q47CLCD.CFG";
    c.plant(folder, target);
    const auto got = read_regular_file(target.string(), 1);
    // Both sides must agree on success before either is read, because the branches below take the
    // value or the error from both.
    ASSERT_EQ(got.ok(), c.expected.ok()) << c.what;
    if (got) {
      EXPECT_EQ(*got, *c.expected) << c.what;
    } else {
      EXPECT_EQ(got.error().reason, c.expected.error().reason) << c.what;
      // An absent file is told apart from one that is refused, not only by the wording of the
      // reason.
      EXPECT_EQ(got.error().missing, c.expected.error().missing) << c.what;
    }
  }
}

// Inputs the user names: links are followed, pipes are read, and nothing is read past its limit.
TEST(Files, AnInputIsARegularFileOrAPipeWithinItsLimit) {
  // The refusals below print this limit as "1 KiB".
  constexpr std::size_t kLimit = 1024;
  const std::string at_limit(kLimit, 'x'), over_limit(kLimit + 1, 'x');
  // A FIFO at `path` that a thread of its own fills with `text` once it is opened for reading.
  const auto fifo_with = [](const fs::path& path, std::string text) {
    // The FIFO must exist before the reader looks for it, so it is made here and not in the
    // thread. `EXPECT_EQ` is used because an `ASSERT_EQ` cannot stand in a function that returns a
    // value.
    EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
    // Opening a FIFO for writing blocks until someone opens it for reading, and the reader is the
    // test's own thread. The path and text are captured by copy because the thread outlives this
    // call.
    return std::jthread([path, text] {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      (void)!::write(fd, text.data(), text.size());
      ::close(fd);
    });
  };
  // `plant` gets the path by reference so that a case can point it at something outside the
  // folder, such as /dev/zero.
  struct ReadCase {
    const char* what;
    // Plants the input in `folder` as `target`, or names another path; a FIFO's writer, if any.
    std::function<std::jthread(const TempFolder& folder, fs::path& target)> plant;
    Result<std::string> expected;
  };
  const ReadCase cases[] = {
      {"no file", [](auto&, auto&) { return std::jthread(); },
       Error{"No such file or directory", true}},
      {"a file at the limit",
       [&](auto&, auto& target) {
         put(target, at_limit);
         return std::jthread();
       },
       at_limit},
      {"a file one byte over the limit",
       [&](auto&, auto& target) {
         put(target, over_limit);
         return std::jthread();
       },
       Error{"larger than 1 KiB"}},
      {"an empty file",
       [](auto&, auto& target) {
         put(target, "");
         return std::jthread();
       },
       std::string()},
      {"a link to a file, as the user named it",
       [](auto& folder, auto& target) {
         put(folder / "real.state", "REZIM=33\n");
         // Followed here, while `read_regular_file` refuses the same arrangement.
         fs::create_symlink(folder / "real.state", target);
         return std::jthread();
       },
       std::string("REZIM=33\n")},
      {"a FIFO", [&](auto&, auto& target) { return fifo_with(target, "REZIM=1\n"); },
       std::string("REZIM=1\n")},
      {"a FIFO over the limit", [&](auto&, auto& target) { return fifo_with(target, over_limit); },
       Error{"larger than 1 KiB"}},
      {"/dev/zero",
       [](auto&, auto& target) {
         // The device never ends, so it must be refused for its kind; reading up to the limit
         // would give "larger than 1 KiB" instead.
         target = "/dev/zero";
         return std::jthread();
       },
       Error{"Is a device"}},
      {"a link to /dev/zero",
       [](auto&, auto& target) {
         // The link is followed first and the kind of its target is judged, hence "Is a device"
         // and not "Is a symbolic link".
         fs::create_symlink("/dev/zero", target);
         return std::jthread();
       },
       Error{"Is a device"}},
      {"a folder",
       [](auto&, auto& target) {
         fs::create_directory(target);
         return std::jthread();
       },
       Error{"Is a directory"}},
  };
  for (const ReadCase& c : cases) {
    TempFolder folder("q47-files");
    fs::path target = folder / "input";
    // The thread must be held until the read is done: a discarded `std::jthread` joins at once and
    // would wait for a reader that never comes. Declared after `folder`, it is also joined before
    // the folder is removed.
    std::jthread writer = c.plant(folder, target);
    const auto got = read_input_file(target.string(), kLimit);
    ASSERT_EQ(got.ok(), c.expected.ok()) << c.what << ": " << (got ? "" : got.error().reason);
    if (got) {
      EXPECT_EQ(*got, *c.expected) << c.what;
    } else {
      EXPECT_EQ(got.error().reason, c.expected.error().reason) << c.what;
      EXPECT_EQ(got.error().missing, c.expected.error().missing) << c.what;
    }
  }
}

TEST(Files, APipeAsTheShellHandsItOverIsRead) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // Nine bytes fit into the pipe's buffer, so this write does not wait for a reader. The write end
  // is closed before the read, or the reader would never see the end of the input.
  ASSERT_EQ(::write(ends[1], "q47rec 1\n", 9), 9);
  ::close(ends[1]);
  // The read end is named by its descriptor, so descriptor 5 would be "/dev/fd/5", the form a
  // shell's process substitution passes.
  const auto got = read_input_file("/dev/fd/" + std::to_string(ends[0]), 1024);
  ::close(ends[0]);
  ASSERT_TRUE(got) << got.error().reason;
  EXPECT_EQ(*got, "q47rec 1\n");
}

// The files a and b have equal content on purpose: only identity may count, so the symbolic link,
// the hard link and the spelling with "." match, and the equal copy does not.
TEST(Files, SameFileSeesThroughLinksAndSpellings) {
  TempFolder folder("q47-files");
  put(folder / "a.state", "REZIM=1\n");
  put(folder / "b.state", "REZIM=1\n");
  fs::create_symlink(folder / "a.state", folder / "link.state");
  fs::create_hard_link(folder / "a.state", folder / "hard.state");
  const std::string a = (folder / "a.state").string();
  EXPECT_TRUE(same_file(a, a));
  EXPECT_TRUE(same_file(a, (folder / "link.state").string()));
  EXPECT_TRUE(same_file(a, (folder / "hard.state").string()));
  EXPECT_TRUE(same_file(a, (folder.path() / "." / "a.state").string()));
  EXPECT_FALSE(same_file(a, (folder / "b.state").string()));
  // Neither name exists yet, so there is no file to identify and the answer has to come from the
  // paths: "./new.png" is the same place, "new.bmp" another.
  EXPECT_TRUE(same_file((folder / "new.png").string(), (folder.path() / "." / "new.png").string()));
  EXPECT_FALSE(same_file((folder / "new.png").string(), (folder / "new.bmp").string()));
}

}  // namespace
}  // namespace q47
