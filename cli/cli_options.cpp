/*
 * Turns the arguments after the program name into an Options record, or into a request for help,
 * the version or a usage error with its message. ParseArguments goes through them once, left to
 * right, and stops at the first --help, --version or argument it cannot take. An option that needs
 * a value goes through SetValued, which hands percentages and counts to the two number parsers.
 * Rules between options are checked after the last argument, so there the order on the command
 * line does not matter. Errors come back as text for the caller to show.
 */
#include "cli/cli_options.h"

#include "report/report_file.h"

namespace quilvex::cli {

// The header's extern declaration gives this constant external linkage; without it a const pointer
// at namespace scope would be local to this file. The options and limits told here are enforced by
// ParseArguments and its helpers, so a change to one needs a change to the other.
const char* const kUsageText =
    "Usage: quilvex-balancer-cli [--balance] [--dry-run | --check] [--quiet]\n"
    "                            [--tolerance PERCENT] [--max-warnings N] [--explain]\n"
    "                            [--report FILE] [--format github] (FILE | --mod DIR)...\n"
    "Recomputes \"fightValue\" and \"aiValue\" of each VCMI creature file, in the order\n"
    "given, keeping a backup of each beside it (FILE_back). Each processed file gets a\n"
    "line on stdout telling what changed.\n"
    "\n"
    "  --mod DIR   every creature file of the mod in DIR (or of the mod.json DIR), as\n"
    "              its mod.json and those of its submods list them; a DIR without a\n"
    "              mod.json stands for the mods in its folders\n"
    "  --balance   first clamp attack, defense, hit points and damage to the limits\n"
    "              of the creature's level and set its adventure-map amounts\n"
    "  --dry-run   read and compute as a real run, write nothing (no backup, no\n"
    "              result), and tell what would change\n"
    "  --check     as --dry-run, but tell only the files that would change; exit 1\n"
    "              when there is one, for a mod's CI\n"
    "  --tolerance PERCENT  with --check, a creature whose fightValue and aiValue\n"
    "              each lie within PERCENT of the computed ones does not fail it\n"
    "  --max-warnings N  exit 1 when there are more than N warnings\n"
    "  --quiet     print only errors and refusals\n"
    "  --explain   under each creature's line, tell why its values are what they\n"
    "              are: the figures and their lines, the working damage, the values\n"
    "              before bonuses, each bonus, the speed bonus, the abilities not\n"
    "              rated and what became of each value line\n"
    "  --report FILE  also write every creature's values, stored and computed, to\n"
    "              FILE as .csv, .md, .html (a page with a plot) or .json (with\n"
    "              each creature's breakdown), whole or not at all\n"
    "  --format github  also print refusals, creatures out of date (--check) and\n"
    "              warnings as GitHub Actions annotations, and add the Markdown\n"
    "              report to the file GITHUB_STEP_SUMMARY names\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "  --          end of options: every later argument is a file\n"
    "\n"
    "Exit status: 0 every file processed (with --check: every file up to date),\n"
    "1 at least one file refused (with --check: or one that would change beyond\n"
    "the tolerance), or more warnings than --max-warnings allows,\n"
    "2 an error stopped the batch or the report could not be written, 64 a usage error.\n";

namespace {

// Far more than any value is off by, and small enough that no product of it
// with a value leaves 64 bits.
constexpr std::int64_t kToleranceMost = 100000000;  // 1,000,000 %

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "5", "2.5", "0.25" or "5%": hundredths of a per cent, or nothing.
std::optional<std::int64_t> ParsePercent(std::string text) {
  // One trailing sign is dropped. A second one stays and fails the digit test, and "%" alone
  // leaves an empty whole part, which is refused.
  if (!text.empty() && text.back() == '%') text.pop_back();
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  // A point needs digits on both sides, so ".5" and "5." are refused. Nine whole digits and two
  // decimals make at most eleven digits, which the 64-bit sum below holds without overflow.
  if (whole.empty() || whole.size() > 9 || fraction.size() > 2 ||
      (point != std::string::npos && fraction.empty())) {
    return std::nullopt;
  }
  std::int64_t hundredths = 0;
  // Padding the fraction to two digits lets the point be left out: "2.5" is read as 250, "0.25" as
  // 025 and "5" as 500. A second point, as in "1.2.", is caught here because it is not a digit.
  for (const char c : whole + (fraction + "00").substr(0, 2)) {
    if (!IsDigit(c)) return std::nullopt;
    hundredths = hundredths * 10 + (c - '0');
  }
  if (hundredths > kToleranceMost) return std::nullopt;
  return hundredths;
}

// Takes decimal digits only, so a sign, a space or an empty text gives nothing. Nine digits stay
// below 1,000,000,000, which fits even a 32-bit size_t.
std::optional<std::size_t> ParseCount(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t count = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  return count;
}

// Sets an option that takes a value; returns why the value cannot be taken.
std::optional<std::string> SetValued(Options& options, const std::string& option,
                                     const std::string& value) {
  if (option == "--tolerance") {
    // The result is stored before it is tested, so a refused value also clears one set by an
    // earlier --tolerance; the error then ends the parse.
    options.tolerance = ParsePercent(value);
    if (options.tolerance) return std::nullopt;
    return "--tolerance takes a percentage such as 5 or 2.5 (at most two decimals), not " + value;
  }
  if (option == "--max-warnings") {
    options.maxWarnings = ParseCount(value);
    if (options.maxWarnings) return std::nullopt;
    return "--max-warnings takes a count such as 0 or 10, not " + value;
  }
  if (option == "--format") {
    if (value != "github") return "unknown format " + value + " (--format knows github)";
    options.format = OutputFormat::kGithub;
    return std::nullopt;
  }
  // Any option not named above is taken as --report, so a new option with a value needs its own
  // branch before this line. A refused path stays in the options, and only the returned error
  // tells the caller not to use it.
  options.report = std::filesystem::path(std::u8string(value.begin(), value.end()));
  if (FormatOfReport(*options.report)) return std::nullopt;
  return "the report " + value + " must end in .csv, .md, .html or .json";
}

// Completes the message for an option that is the last argument and so has no value. The final
// return is for --max-warnings.
const char* NeededValue(const std::string& option) {
  if (option == "--report") return "a file name";
  if (option == "--format") return "a format";
  if (option == "--tolerance") return "a percentage";
  return "a count";
}

}  // namespace

// The first argument that settles the outcome wins: "--help --bogus" asks for help, while "--bogus
// --help" is a usage error. Options may then be only partly filled, with mode still at its
// default, so the outcome must be looked at before them. A repeated option with a value keeps the
// last one.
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
  options.names.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" are shorter than two characters and count as file names.
    // After "--" this branch takes everything, so even "--mod" is then a file.
    if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
      options.names.push_back(Name{path(arg)});
    } else if (arg == "--mod") {
      if (i + 1 == args.size()) {
        result.outcome = Parse::kUsageError;
        result.error = "--mod needs a mod's folder or its mod.json";
        return result;
      }
      // The increment consumes the folder, so the loop does not read it again as a file. Mods and
      // files share one list, which keeps the order they were given in.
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
    } else if (arg == "--explain") {
      options.explain = true;
    } else if (arg == "--report" || arg == "--format" || arg == "--tolerance" ||
               arg == "--max-warnings") {
      // The next argument is taken as the value even when it starts with a dash. The increment
      // runs only in the branch where that argument exists, so the index never passes the end.
      const auto error = i + 1 == args.size() ? arg + " needs " + NeededValue(arg)
                                              : SetValued(options, arg, args[++i]);
      if (error) {
        result.outcome = Parse::kUsageError;
        result.error = *error;
        return result;
      }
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
  // These checks need the whole command line: "--tolerance 5 --check" is valid although --check
  // comes second. Only the first rule broken is reported.
  if (dryRun && check) {
    result.outcome = Parse::kUsageError;
    result.error = "--dry-run and --check cannot be used together";
  } else if (options.tolerance && !check) {
    result.outcome = Parse::kUsageError;
    result.error = "--tolerance works only with --check";
  } else if (options.names.empty()) {
    result.outcome = Parse::kUsageError;
    result.error = "no creature file given";
  }
  // Set even when a check above failed. With both flags given this yields kCheck, but the outcome
  // is a usage error by then.
  options.mode = check ? Mode::kCheck : dryRun ? Mode::kDryRun : Mode::kRun;
  return result;
}

}  // namespace quilvex::cli
