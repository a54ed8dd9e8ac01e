// Runs the command-line program on Windows: its arguments quoted as the C
// run-time splits a command line again (the rules Microsoft documents for
// parsing C++ command-line arguments), its output caught in files.
#include "tests/support/run_cli_win32.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"
#include "files/windows_api.h"

namespace quilvex::test {
namespace {

// One argument as the child's run-time will read it back: inside quotes, a
// quote gets a backslash, and backslashes before a quote or the closing quote
// are doubled.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

HANDLE Inheritable(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &security,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path.string());
  return handle;
}

// Runs program with commandLine (which begins with the program's own name) and
// catches what it prints.
CliResult RunProgram(const std::filesystem::path& program, std::wstring commandLine) {
  TempDir capture;
  const std::filesystem::path outPath = capture.path() / "out";
  const std::filesystem::path errPath = capture.path() / "err";

  CliResult result;
  {
    const HANDLE out = Inheritable(outPath);
    const HANDLE err = Inheritable(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // In a brand-new wine prefix a start was seen to fail once among hundreds.
    // The call reports it at once, so the start is tried again; a program that
    // really cannot start fails every try, and the error says why.
    BOOL started = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
      started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                               nullptr, nullptr, &startup, &process);
      if (!started) error = GetLastError();
    }
    CloseHandle(out);
    CloseHandle(err);
    if (!started) {
      throw std::runtime_error("cannot start " + program.string() + " (error " +
                               std::to_string(error) + ")");
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    result.exitCode = static_cast<int>(code);
  }
  result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  return result;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args) {
  std::vector<std::wstring> wide;
  for (const std::string& arg : args) wide.push_back(Utf8Path(arg).wstring());
  return RunCliWide(wide);
}

CliResult RunCliWide(const std::vector<std::wstring>& args) {
  const std::filesystem::path program = QUILVEX_CLI_PATH;
  std::wstring commandLine = Quoted(program.wstring());
  for (const std::wstring& arg : args) commandLine += L" " + Quoted(arg);
  return RunProgram(program, commandLine);
}

CliResult RunCliThroughCmd(const std::wstring& arguments) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) throw std::runtime_error("no system folder");
  const std::filesystem::path cmd = std::filesystem::path(system) / L"cmd.exe";
  // cmd /c takes off the first and the last quote of what follows it.
  const std::filesystem::path program = QUILVEX_CLI_PATH;
  return RunProgram(cmd,
                    L"cmd.exe /d /c \"" + Quoted(program.wstring()) + L" " + arguments + L"\"");
}

}  // namespace quilvex::test
