#include "cli/cli_options.h"

namespace quilvex::cli {

const char* const kUsageText =
    "Usage: quilvex-balancer-cli [--balance] [--dry-run | --check] [--quiet]\n"
    "                            (FILE | --mod DIR)...\n"
    "Recomputes \"fightValue\" and \"aiValue\" of each VCMI creature file, in the order\n"
    "given, keeping a backup of each beside it (FILE_back). Each processed file gets a\n"
    "line on stdout telling what changed.\n"
    "\n"
    "  --mod DIR   every creature file of the mod in DIR (or of the mod.json DIR), as\n"
    "              its mod.json and those of its submods list them\n"
    "  --balance   first clamp attack, defense, hit points and damage to the limits\n"
    "              of the creature's level and set its adventure-map amounts\n"
    "  --dry-run   read and compute as a real run, write nothing (no backup, no\n"
    "              result), and tell what would change\n"
    "  --check     as --dry-run, but tell only the files that would change; exit 1\n"
    "              when there is one, for a mod's CI\n"
    "  --quiet     print only errors and refusals\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "  --          end of options: every later argument is a file\n"
    "\n"
    "Exit status: 0 every file processed (with --check: every file up to date),\n"
    "1 at least one file refused (with --check: or one that would change),\n"
    "2 an error stopped the batch, 64 a usage error.\n";

ParseResult ParseArguments(const std::vector<std::string>& args) {
  ParseResult result;
  Options& options = result.options;
  bool optionsEnded = false;
  bool dryRun = false;
  bool check = false;
  // Arguments are UTF-8 (on Windows too, see wmain_win32.cpp); a path made from a
  // plain string would read them in the C locale there.
  const auto path = [](const std::string& arg) {
    return std::filesystem::path(std::u8string(arg.begin(), arg.end()));
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
      options.names.push_back(Name{path(arg)});
    } else if (arg == "--mod") {
      if (i + 1 == args.size()) {
        result.outcome = Parse::kUsageError;
        result.error = "--mod needs a mod's folder or its mod.json";
        return result;
      }
      options.names.push_back(Name{path(args[++i]), true});
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--balance") {
      options.balance = true;
    } else if (arg == "--dry-run") {
      dryRun = true;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--help") {
      result.outcome = Parse::kHelp;
      return result;
    } else if (arg == "--version") {
      result.outcome = Parse::kVersion;
      return result;
    } else {
      result.outcome = Parse::kUsageError;
      result.error = "unknown option " + arg;
      return result;
    }
  }
  if (dryRun && check) {
    result.outcome = Parse::kUsageError;
    result.error = "--dry-run and --check cannot be used together";
  } else if (options.names.empty()) {
    result.outcome = Parse::kUsageError;
    result.error = "no creature file given";
  }
  options.mode = check ? Mode::kCheck : dryRun ? Mode::kDryRun : Mode::kRun;
  return result;
}

}  // namespace quilvex::cli
