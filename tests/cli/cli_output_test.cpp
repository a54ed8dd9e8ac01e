// Where the CLI's report goes: a reader that goes away or a full disk never
// stops the batch, and the exit status tells that lines were lost. Also the
// report of a file named twice and of an empty path.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CliCommand;
using test::CreatureLines;
using test::Join;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// Checks how the command line reports when its output fails, when one file is named twice and when
// a path is empty. For failing output the program is started by fork and exec with stdout on a
// broken pipe or a full device, and this record brings back how it ended and what it wrote to
// stderr. The other tests use the plain runner and compare its text and the files.
struct Outcome {
  int exitCode = -1;  // -1 when a signal ended the program
  int signal = 0;
  std::string err;
};

// Runs the CLI with stdout on the descriptor `out` (given to the child only) and
// the default handling of SIGPIPE, as a shell gives it.
Outcome RunCliWithStdout(int out, const std::vector<std::string>& args) {
  TempDir capture;
  const std::string errPath = (capture.path() / "err").string();
  // The pointers in argv lead into these strings, so the vector must stay alive and unchanged
  // until the child has called execvp.
  std::vector<std::string> argvStrings = CliCommand(args);
  std::vector<char*> argv;
  for (std::string& arg : argvStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  // A failed fork returns the defaults, whose exit code of -1 matches no expected status.
  if (pid < 0) return {};
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child leaves through _exit, so that it neither flushes buffers copied from the test
    // program nor runs its exit handlers. The status 127 also differs from the 2 expected, so a
    // failed start cannot pass.
    if (err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Outcome outcome;
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  // Read after waitpid, when the child has ended and its messages are complete.
  outcome.err = ReadBytes(errPath);
  return outcome;
}

TEST(CliOutput, AReportThatCannotBeWrittenStopsNothingAndExitsWithTwo) {
  struct Case {
    const char* what;
    const char* reason;
  };
  const Case cases[] = {
      {"the reader went away", "Broken pipe"},
      {"stdout is on a full disk", "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string original = Join(CreatureLines());
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
      files.push_back(dir.Write("c" + std::to_string(i) + ".json", original).string());
    }
    int out = -1;
    if (std::string(c.reason) == "Broken pipe") {
      int ends[2];
      ASSERT_EQ(::pipe(ends), 0);
      ::close(ends[0]);
      // With the read end closed, a write to this end fails with EPIPE and raises SIGPIPE, whose
      // default action ends the process.
      out = ends[1];
    } else {
      // Writes to this device fail for lack of space, which gives the second reason without
      // filling a real disk.
      out = ::open("/dev/full", O_WRONLY);
      if (out < 0) GTEST_SKIP() << "no /dev/full";
    }
    const Outcome outcome = RunCliWithStdout(out, files);
    ::close(out);
    // No signal may have ended the program, although it was started with the default handling of
    // SIGPIPE.
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err, "quilvex-balancer-cli: the report could not be written to stdout (" +
                               std::string(c.reason) + "), so some of its lines are lost\n");
    // Three files are given so that the later ones prove the point: they must be backed up and
    // rewritten after the report could no longer be written.
    for (const std::string& file : files) {
      EXPECT_EQ(ReadBytes(file + "_back"), original);
      EXPECT_NE(ReadBytes(file), original);
    }
  }
}

TEST(CliOutput, AFileNamedTwiceIsProcessedOnceAndTheExitStatusIsItsFirstRuns) {
  struct Case {
    const char* what;
    std::string creature;
    int exitCode;
  };
  const Case cases[] = {
      {"a processed file", Join(CreatureLines()), 0},
      {"a refused file", Join(test::CreatureWith("\"attack\"", "")), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What one run of the file reports, after its path.
    TempDir once;
    const fs::path single = once.Write("x.json", c.creature);
    const auto first = RunCli({single.string()});
    // A refused file has no report line of its own, so its text is left empty; its message is
    // taken from stderr instead.
    const std::string report = c.exitCode == 0 ? first.out.substr(single.string().size()) : "";
    const std::string processed = ReadBytes(single);

    TempDir dir;
    const fs::path file = dir.Write("x.json", c.creature);
    // The extra "." makes the text of the path differ while it leads to the same file, so
    // comparing the strings would not find the repeat.
    const fs::path spelled = dir.path() / "." / "x.json";
    const auto twice = RunCli({file.string(), spelled.string()});
    EXPECT_EQ(twice.exitCode, c.exitCode) << twice.err;
    // The path in the message belongs to the other folder, so it is replaced: the expected text
    // keeps what follows the first line break.
    EXPECT_EQ(twice.err, first.err.empty() ? "" : "Error working with " + file.string() +
                                                      first.err.substr(first.err.find('\n')));
    const std::string passedOver = spelled.string() + ": passed over: it is the same file as " +
                                   file.string() + ", which this batch has processed already\n";
    if (c.exitCode == 0) {
      // The single run's report also holds the closing line, so it is cut after its first line
      // break before the "passed over" line is added.
      EXPECT_EQ(twice.out, file.string() + report.substr(0, report.find('\n') + 1) + passedOver +
                               "Calculation is finished!\n");
    } else {
      EXPECT_EQ(twice.out, passedOver + "Calculation is finished!\n");
    }
    // The backup must hold the bytes from before the batch, not those the first pass wrote, and
    // the file must equal the result of a single run.
    EXPECT_EQ(ReadBytes(file.string() + "_back"), c.creature);
    EXPECT_EQ(ReadBytes(file), processed);
  }
}

TEST(CliOutput, AnEmptyPathIsNamedInItsError) {
  // The two quotes in the message stand for the path, which would otherwise leave nothing to see
  // before the colon.
  const auto result = RunCli({""});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "'': the path is empty, so it names no file\n");
}

}  // namespace
}  // namespace quilvex
