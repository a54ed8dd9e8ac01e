#include "tests/support/browser_shot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace quilvex::test {
namespace {

namespace fs = std::filesystem;

// How long one page may take to render, on a loaded machine too.
constexpr int kBrowserSeconds = 120;

std::string FoundOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// A file URL for path, with every byte outside the unreserved ones escaped.
std::string FileUrl(const fs::path& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const unsigned char c : fs::absolute(path).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace

std::string BrowserPath() {
  const std::string shell = FoundOnPath("chromium-headless-shell");
  return shell.empty() ? FoundOnPath("chromium") : shell;
}

namespace {

// Runs the browser over the page with the arguments that ask for what it is to
// make, its standard output into stdoutFile; fails the test with the browser's
// own output when it hangs or fails.
void RunBrowser(const fs::path& html, const std::vector<std::string>& asked, int width, int height,
                const std::string& stdoutFile) {
  const std::string browser = BrowserPath();
  ASSERT_FALSE(browser.empty())
      << "no headless Chromium on PATH: scripts/install-deps.sh installs chromium-headless-shell";
  const TempDir home;
  const std::string log = (home.path() / "browser.log").string();
  std::vector<std::string> args = {browser};
  if (!browser.ends_with("chromium-headless-shell")) args.push_back("--headless");
  for (const std::string& arg : std::vector<std::string>{
           "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
           "--no-default-browser-check", "--disable-extensions", "--disable-background-networking",
           "--user-data-dir=" + (home.path() / "profile").string(),
           "--window-size=" + std::to_string(width) + "," + std::to_string(height)}) {
    args.push_back(arg);
  }
  args.insert(args.end(), asked.begin(), asked.end());
  args.push_back(FileUrl(html));
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string homeText = home.path().string();
  const std::string outText = stdoutFile.empty() ? log : stdoutFile;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A group of its own: the browser's helper processes end with it.
    ::setpgid(0, 0);
    const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int out =
        outText == log ? err : ::open(outText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || out < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    // The browser writes its settings where these point, never to the user's own.
    ::setenv("HOME", homeText.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (homeText + "/config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (homeText + "/cache").c_str(), 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // also here: the kill below must not depend on who ran first
  // A browser that hangs is ended and the test fails, rather than the test's
  // timeout ending the test and leaving the browser running.
  // (Without a pidfd, a kernel older than 5.3, it waits as long as it takes.)
  const int ending = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool ended = ending < 0;
  if (!ended) {
    pollfd end{ending, POLLIN, 0};
    int ready = 0;
    do {
      ready = ::poll(&end, 1, kBrowserSeconds * 1000);
    } while (ready < 0 && errno == EINTR);
    ended = ready == 1;
    ::close(ending);
  }
  // What is left of the group, helpers or the hung browser, before the browser
  // is reaped, so that its number cannot have gone to another process yet.
  ::kill(-pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(ended) << browser << " made nothing in " << kBrowserSeconds << " s:\n"
                     << ReadBytes(log);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << browser << " failed (status " << status << "):\n"
      << ReadBytes(log);
}

}  // namespace

void Screenshot(const fs::path& html, const fs::path& png, int width, int height) {
  RunBrowser(html, {"--screenshot=" + fs::absolute(png).string()}, width, height, {});
  ASSERT_TRUE(fs::exists(png)) << BrowserPath() << " made no picture of " << html;
}

std::string DumpDom(const fs::path& html) {
  const TempDir dir;
  const fs::path dom = dir.path() / "dom.html";
  RunBrowser(html, {"--dump-dom"}, 1280, 2000, dom.string());
  return ReadBytes(dom);
}

Pixels ReadPng(const fs::path& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Pixels pixels;
  if (png_image_begin_read_from_file(&image, png.c_str()) == 0) {
    ADD_FAILURE() << "cannot read " << png << ": " << image.message;
    return pixels;
  }
  image.format = PNG_FORMAT_RGB;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode " << png << ": " << image.message;
    return Pixels{};
  }
  return pixels;
}

std::size_t CountColour(const Pixels& pixels, std::uint32_t colour, int tolerance) {
  const int want[3] = {static_cast<int>(colour >> 16) & 255, static_cast<int>(colour >> 8) & 255,
                       static_cast<int>(colour) & 255};
  std::size_t count = 0;
  for (std::size_t i = 0; i + 2 < pixels.rgb.size(); i += 3) {
    bool near = true;
    for (int c = 0; c < 3; ++c) near = near && std::abs(pixels.rgb[i + c] - want[c]) <= tolerance;
    if (near) ++count;
  }
  return count;
}

}  // namespace quilvex::test
