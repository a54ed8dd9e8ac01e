/*
 * Runs the program in a forked child whose output goes to files in a temporary folder, read back
 * once the child has ended. Files, unlike pipes, cannot fill up and block the child while the
 * parent waits.
 */
#include "tests/support/run_cli.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace quilvex::test {

std::vector<std::string> CliCommand(const std::vector<std::string>& args) {
  std::vector<std::string> command = {QUILVEX_CLI_LAUNCHER, QUILVEX_CLI_PATH};
  // With no launcher, the program itself must come first, as execvp runs the first entry.
  if (command.front().empty()) command.erase(command.begin());
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

CliResult RunCli(const std::vector<std::string>& args) { return RunCli(args, CliPlace{}); }

CliResult RunCli(const std::vector<std::string>& args, const CliPlace& place) {
  TempDir capture;
  const std::string outPath = (capture.path() / "out").string();
  const std::string errPath = (capture.path() / "err").string();
  std::vector<std::string> argvStrings = CliCommand(args);
  std::vector<char*> argv;
  // These pointers reach into argvStrings, which must stay unchanged until the exec.
  for (std::string& arg : argvStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit skips the exit handlers and buffered output copied from the test process. Code 127
    // marks a failed setup or start.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    // Follows the opens, so relative capture paths still resolve from the test's own folder.
    if (!place.workingDir.empty() && ::chdir(place.workingDir.c_str()) != 0) ::_exit(127);
    for (const auto& [name, value] : place.environment) {
      if (::setenv(name.c_str(), value.c_str(), 1) != 0) ::_exit(127);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  CliResult result;
  // A child ended by a signal has no exit code and gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  return result;
}

std::string WithoutModWarnings(const std::string& out) {
  std::string kept;
  for (std::size_t start = 0; start < out.size();) {
    // Without a final line break find returns npos, and the minimum picks the last character: in
    // "ab\ncd" the lines end at 3 and 5.
    const std::size_t end = std::min(out.find('\n', start), out.size() - 1) + 1;
    const std::string_view line = std::string_view(out).substr(start, end - start);
    if (line.find(": warning: ") == std::string_view::npos) kept += line;
    start = end;
  }
  return kept;
}

}  // namespace quilvex::test
