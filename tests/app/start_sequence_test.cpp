// The "Start" sequence with a stand-in front end that answers the dialog from a
// queue and writes down every call: the order of events and the buttons' states,
// refusals, cancel and errors, without any window library.
#include "app/start_sequence.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/file_run.h"
#include "tests/reference/by_key.h"
#include "tests/support/balance_fixture.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"
#include "text/creature_text.h"
#include "text/readers.h"

namespace quilvex::app {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::CreatureWith;
using test::Join;
using test::ReadBytes;
using test::TempDir;

using Files = std::vector<fs::path>;

// Every override passes its event to Note before it changes buttonsEnabled or returns an answer,
// so a throw from during stands for a call that failed on the way. The queues are filled before
// RunStartSequence, and the lists are read after it.
class FakeFrontEnd final : public StartFrontEnd {
 public:
  // The answer to the next dialog: the files, or nothing for cancel.
  std::deque<std::optional<Files>> selections;
  // The check box's state at each reading; unticked once the queue is empty.
  std::deque<bool> ticks;
  // Called with each event as it is written down; may throw to make the call fail.
  std::function<void(const std::string& event)> during;

  // The suffix is the buttons' state before the event takes effect: turning them off while they
  // are on reads "buttons off | on", and the next event is the first to end in "| off".
  std::vector<std::string> log;      // one line a call
  std::vector<std::string> details;  // the details of each box, in order
  // Set only after Note returns, so a SetButtonsEnabled call that during makes throw leaves the
  // old state, and the log lines after it show that.
  bool buttonsEnabled = true;

  // The event is written before the queue is looked at, so a dialog made to fail keeps its answer
  // queued. An empty queue means the test scripted too few dialogs; that is raised as an error,
  // while a queued nullopt is a plain cancel.
  std::optional<Files> PickFiles() override {
    Note("dialog");
    std::optional<Files> answer;
    if (selections.empty()) throw std::logic_error("a dialog nobody expected");
    answer = selections.front();
    selections.pop_front();
    return answer;
  }

  // The tick is taken off the queue before Note runs, so one reading uses up one tick even when
  // during throws.
  bool IsBalanceChecked() override {
    const bool ticked = !ticks.empty() && ticks.front();
    if (!ticks.empty()) ticks.pop_front();
    Note(ticked ? "balance? ticked" : "balance? unticked");
    return ticked;
  }

  void SetButtonsEnabled(bool enabled) override {
    Note(enabled ? "buttons on" : "buttons off");
    buttonsEnabled = enabled;
  }

  // The details are stored before Note, so a box that is made to fail still leaves them in the
  // list. The log holds only the text, which keeps its expected lines short.
  void ShowMessage(const std::string& text, const std::string& boxDetails) override {
    details.push_back(boxDetails);
    Note("message " + text);
  }

  // Goes through ShowMessage, so a final box has the same "message" event as a refusal box and its
  // details join the same list. The report is kept only when the box did not throw.
  void ShowFinalMessage(const std::string& text, const std::string& boxDetails,
                        const ReportWriter& report) override {
    ShowMessage(text, boxDetails);
    reports.push_back(report);
  }

  void ShowError(const std::string& message) override { Note("error " + message); }

  // An empty writer is stored as well: the size tells how many final boxes were shown, and testing
  // an entry as a bool tells whether that box was given a report to write.
  std::vector<ReportWriter> reports;  // the report button of each final box, if any

 private:
  // The line is logged before during is called, so a call that throws still appears in the log, in
  // its place.
  void Note(std::string event) {
    log.push_back(event + (buttonsEnabled ? " | on" : " | off"));
    if (during) during(event);
  }
};

using Log = std::vector<std::string>;

TEST(StartSequence, ACancelledDialogShowsTheFinalMessageAndTouchesNothing) {
  TempDir dir;
  const std::string bytes = Join(CreatureLines());
  const fs::path file = dir.Write("a.json", bytes);
  FakeFrontEnd frontEnd;
  frontEnd.selections.push_back(std::nullopt);
  RunStartSequence(frontEnd);
  // A cancel never turns the buttons off, yet they are still turned on at the end, after the final
  // box.
  EXPECT_EQ(frontEnd.log,
            (Log{"dialog | on", "message Calculation is finished! | on", "buttons on | on"}));
  EXPECT_EQ(frontEnd.details, (Log{""}));
  ASSERT_EQ(frontEnd.reports.size(), 1u);
  EXPECT_FALSE(frontEnd.reports[0]);
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_FALSE(fs::exists(dir.path() / "a.json_back"));
}

// An empty list is an answer, unlike nullopt: the batch starts, turns the buttons off and counts
// its zero files. With no file there is no "Folder:" line either.
TEST(StartSequence, AConfirmedEmptySelectionStillTurnsTheButtonsOffAndOn) {
  FakeFrontEnd frontEnd;
  frontEnd.selections.push_back(Files{});
  RunStartSequence(frontEnd);
  EXPECT_EQ(frontEnd.log, (Log{"dialog | on", "buttons off | on",
                               "message Calculation is finished! | off", "buttons on | off"}));
  EXPECT_EQ(frontEnd.details,
            (Log{"0 files: 0 processed, 0 refused, 0 with nothing to compute"}));
}

TEST(StartSequence, ThreeFilesWithTheSecondRefused) {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const std::string lacking = Join(CreatureWith("\"attack\"", "\t\"strength\" : 4,"));
  const Files files = {dir.Write("first.json", good), dir.Write("second.json", lacking),
                       dir.Write("third.json", good)};
  FakeFrontEnd frontEnd;
  frontEnd.selections.push_back(files);
  // Which backups exist at each event tells when each file was run.
  Log backups;
  // Runs inside each call of the front end, while the batch waits for it, so the backups found on
  // disk are those made up to that very event.
  frontEnd.during = [&](const std::string& event) {
    // Keeps the event up to its first space: "buttons off" with no backup yet becomes "buttons:",
    // and the second reading of the check box becomes "balance?: first".
    std::string seen = event.substr(0, event.find(' ')) + ":";
    for (const char* name : {"first", "second", "third"}) {
      if (fs::exists(dir.path() / (std::string(name) + ".json_back")))
        seen += std::string(" ") + name;
    }
    backups.push_back(seen);
  };
  RunStartSequence(frontEnd);

  const std::string refused = "Error working with " + files[1].string();
  EXPECT_EQ(frontEnd.log, (Log{"dialog | on", "buttons off | on", "balance? unticked | off",
                               "balance? unticked | off", "message " + refused + " | off",
                               "balance? unticked | off", "message Calculation is finished! | off",
                               "buttons on | off"}));
  // Read with the log: first.json is backed up between the first and second readings of the check
  // box, so files are run one by one and not after all the readings. The refusal box already sees
  // second's backup, and it comes before third.json is touched.
  EXPECT_EQ(backups, (Log{"dialog:", "buttons:", "balance?:", "balance?: first",
                          "message: first second", "balance?: first second",
                          "message: first second third", "buttons: first second third"}));
  ASSERT_EQ(frontEnd.details.size(), 2u);
  const std::string reason =
      "no \"attack\" figure was found (or it is -1). It must stand on one line with its value, "
      "for example \"attack\" : 3";
  EXPECT_EQ(frontEnd.details[0], reason);
  // The final box's details: the counts, the folder, one line a file named from
  // there, in batch order.
  const std::string processed = ": fightValue 100 -> 123, aiValue 100 -> 114";
  EXPECT_EQ(frontEnd.details[1],
            "3 files: 2 processed, 1 refused, 0 with nothing to compute\nFolder: " +
                dir.path().string() + "\nfirst.json" + processed + "\nsecond.json: refused: " +
                reason + "\nthird.json" + processed);
  // A refused file keeps its bytes although a backup of it was made; for a processed file the
  // backup holds the text from before the run.
  EXPECT_EQ(ReadBytes(files[1]), lacking);
  EXPECT_EQ(ReadBytes(fs::path(files[0].string() + "_back")), good);
}

TEST(StartSequence, APathWithControlBytesIsShownEscapedInEveryBox) {
  TempDir dir;
  // The text has no creature figures, so the file is refused and its path shows up in both the
  // refusal box and the final one. A raw line break in the name would split the final box's one
  // line a file.
  const fs::path file = dir.Write("line\nbreak\tand tab.json", "{\n}\n");
  FakeFrontEnd frontEnd;
  frontEnd.selections.push_back(Files{file});
  RunStartSequence(frontEnd);
  ASSERT_EQ(frontEnd.log.size(), 6u);
  EXPECT_EQ(frontEnd.log[3],
            "message Error working with " + dir.path().string() + "/line\\x0Abreak\\x09and tab.json | off");
  ASSERT_EQ(frontEnd.details.size(), 2u);
  EXPECT_EQ(frontEnd.details[1],
            "1 file: 0 processed, 1 refused, 0 with nothing to compute\nFolder: " +
                dir.path().string() + "\nline\\x0Abreak\\x09and tab.json: refused: " +
                frontEnd.details[0]);
}

// The path of every file under folder whose name ends in suffix.
Files FilesEndingIn(const fs::path& folder, const std::string& suffix) {
  Files found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The length is compared first because the subtraction is unsigned: for a name shorter than
    // the suffix it would wrap round to a huge position and compare would throw.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// A whole mod chosen by its mod.json: the final box names the mod's folder once
// and every file from there, and its report button writes, in the temporary
// folder, the very page that the CLI's --report writes for the same batch.
TEST(StartSequence, TheReportButtonWritesThePageTheCliWritesForTheBatch) {
  TempDir dir;
  const fs::path temp = dir.path() / "temp";
  fs::create_directories(temp);
  const char* oldTemp = std::getenv("TMPDIR");
  // Copied into a string because setenv may invalidate what getenv returned. After that oldTemp is
  // only compared with null, to tell an unset variable from an empty one.
  const std::string keptTemp = oldTemp != nullptr ? oldTemp : "";
  setenv("TMPDIR", temp.c_str(), 1);
  // The batch rewrites files and makes backups beside them, so it works on a copy of the mod.
  fs::copy(QUILVEX_MODS_DIR "/courtyard", dir.path() / "courtyard", fs::copy_options::recursive);
  const fs::path mod = dir.path() / "courtyard" / "Courtyard";
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(mod)) {
    // A copied file carries the permissions of its source, so a read-only source would give files
    // the batch cannot write. The other permission bits stay as they are.
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  }
  FakeFrontEnd frontEnd;
  frontEnd.selections.push_back(Files{mod / "mod.json"});
  RunStartSequence(frontEnd);
  ASSERT_FALSE(frontEnd.details.empty());
  const std::string& details = frontEnd.details.back();
  EXPECT_EQ(details.substr(0, details.find('\n')),
            "13 files: 10 processed, 2 refused, 1 with nothing to compute");
  const std::size_t second = details.find('\n') + 1;
  EXPECT_EQ(details.substr(second, details.find('\n', second) - second),
            "Folder: " + mod.string());
  // The search starts after "Folder: ", which is 8 characters, and the folder's own name, so it
  // can only find a second mention further down.
  EXPECT_EQ(details.find(mod.string(), second + 8 + mod.string().size()), std::string::npos)
      << "the folder is named once";

  ASSERT_EQ(frontEnd.reports.size(), 1u);
  ASSERT_TRUE(frontEnd.reports[0]);
  const fs::path page = frontEnd.reports[0]();
  // The temporary folder is new and empty, so the first press gets number 1 and the next one
  // number 2.
  EXPECT_EQ(page, temp / "quilvex-value-report-1.html");
  // A second press writes a file of its own, the same page.
  EXPECT_EQ(frontEnd.reports[0](), temp / "quilvex-value-report-2.html");
  EXPECT_EQ(ReadBytes(temp / "quilvex-value-report-2.html"), ReadBytes(page));
  if (oldTemp != nullptr) setenv("TMPDIR", keptTemp.c_str(), 1); else unsetenv("TMPDIR");

  // The mod as it was, from the backups the batch made, run by the CLI.
  for (const fs::path& backup : FilesEndingIn(mod, ".json_back")) {
    const std::string name = backup.string();
    // Cuts the 5 characters of "_back": "a.json_back" goes back to "a.json", replacing the file
    // the batch wrote. The CLI thus starts from the same texts at the same paths as the batch did.
    fs::rename(backup, name.substr(0, name.size() - 5));
  }
  const fs::path cliPage = dir.path() / "cli.html";
  const test::CliResult cli =
      test::RunCli({"--report", cliPage.string(), "--mod", (mod / "mod.json").string()});
  ASSERT_EQ(cli.exitCode, 1) << "two files of the mod are refused: " << cli.err;
  EXPECT_EQ(ReadBytes(page), ReadBytes(cliPage));
}

TEST(StartSequence, AFileWithNothingToComputeIsToldInTheFinalBoxOnly) {
  TempDir dir;
  const std::string sound = test::SoundPatch();
  const std::string piece = test::CreaturePiece();
  const std::string keeps = test::BothValuesKept();
  const Files files = {dir.Write("sound.json", sound), dir.Write("piece.json", piece),
                       dir.Write("keeps.json", keeps)};
  FakeFrontEnd frontEnd;
  frontEnd.selections.push_back(files);
  RunStartSequence(frontEnd);

  // The check box is read for all three files, but none of them gets a box of its own, unlike a
  // refused file.
  EXPECT_EQ(frontEnd.log, (Log{"dialog | on", "buttons off | on", "balance? unticked | off",
                               "balance? unticked | off", "balance? unticked | off",
                               "message Calculation is finished! | off", "buttons on | off"}));
  EXPECT_EQ(frontEnd.details,
            (Log{"3 files: 0 processed, 0 refused, 3 with nothing to compute\nFolder: " +
                 dir.path().string() +
                 "\nsound.json: holds only changes to creatures of other mods "
                 "(fairy-town:ftFairy1); nothing to compute\n"
                 "piece.json: holds no creature figures (pieces of creatures defined elsewhere); "
                 "nothing to compute\n"
                 "keeps.json: both values are kept; nothing to compute"}));
  // Nothing was processed: no report to open.
  ASSERT_EQ(frontEnd.reports.size(), 1u);
  EXPECT_FALSE(frontEnd.reports[0]);
  EXPECT_EQ(ReadBytes(files[0]), sound);
  EXPECT_EQ(ReadBytes(files[2]), keeps);
}

// An error differs from a refusal: a refused file gets a box and the batch goes on, while a raised
// error drops the remaining files and the final box.
TEST(StartSequence, ARaisedErrorEndsTheBatchThereAndTurnsTheButtonsOn) {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const std::string wrong = test::WrongLayoutCreature();
  const Files files = {dir.Write("a.json", good), dir.Write("b.json", wrong),
                       dir.Write("c.json", good)};
  FakeFrontEnd frontEnd;
  frontEnd.selections.push_back(files);
  // Queued now for the second run further down, which cancels its dialog.
  frontEnd.selections.push_back(std::nullopt);
  RunStartSequence(frontEnd);

  const std::string message =
      files[1].string() +
      ", line 4: no value follows the colon of \"attack\"; the value must stand on the same "
      "line as its key, for example \"attack\" : 3\nThe line reads: \"attack\":";
  // Two readings of the check box for three files: c.json is never reached. The buttons come on
  // before the error box, whereas the final box is shown while they are still off.
  EXPECT_EQ(frontEnd.log,
            (Log{"dialog | on", "buttons off | on", "balance? unticked | off",
                 "balance? unticked | off", "buttons on | off", "error " + message + " | on"}));
  EXPECT_TRUE(frontEnd.details.empty());
  EXPECT_EQ(ReadBytes(files[1]), wrong);
  // The backup is made before the file's layout is found wrong, so it exists although nothing was
  // written to b.json.
  EXPECT_EQ(ReadBytes(dir.path() / "b.json_back"), wrong);
  EXPECT_FALSE(fs::exists(dir.path() / "c.json_back"));
  EXPECT_EQ(ReadBytes(files[2]), good);

  // The window is usable afterwards: the next batch runs as usual.
  frontEnd.log.clear();
  RunStartSequence(frontEnd);
  EXPECT_EQ(frontEnd.log,
            (Log{"dialog | on", "message Calculation is finished! | on", "buttons on | on"}));
}

// A front end that fails is handled as a run that raises: the buttons come back
// and the error is shown; nothing leaves RunStartSequence.
struct FailureCase {
  const char* name;
  // Used up from the front, one entry a failure, so naming the same event twice makes it fail
  // twice.
  Log failing;         // each entry makes the first call whose event starts with it throw
  bool standardError;  // a std::exception, or something else
  Log expected;        // * stands for the selected file's path
};

// The file is refused in each case, so runs that get past the check box show a refusal box first.
// When "buttons on" fails once, it is logged twice as "| off", since the first call changed
// nothing, and the error then reads "| on"; when it fails twice, the error reads "| off".
const FailureCase kFailureCases[] = {
    {"the dialog fails",
     {"dialog"},
     true,
     {"dialog | on", "buttons on | on", "error the front end broke | on"}},
    {"the refusal box fails",
     {"message Error working with "},
     true,
     {"dialog | on", "buttons off | on", "balance? unticked | off",
      "message Error working with * | off", "buttons on | off", "error the front end broke | on"}},
    {"the check box cannot be read, and not by a standard exception",
     {"balance?"},
     false,
     {"dialog | on", "buttons off | on", "balance? unticked | off", "buttons on | off",
      "error An unknown error ended the batch. | on"}},
    {"the final box fails",
     {"message Calculation is finished!"},
     true,
     {"dialog | on", "buttons off | on", "balance? unticked | off",
      "message Error working with * | off", "message Calculation is finished! | off",
      "buttons on | off", "error the front end broke | on"}},
    {"the buttons fail to come on once",
     {"buttons on"},
     true,
     {"dialog | on", "buttons off | on", "balance? unticked | off",
      "message Error working with * | off", "message Calculation is finished! | off",
      "buttons on | off", "buttons on | off", "error the front end broke | on"}},
    {"the buttons never come on: the error is still shown",
     {"buttons on", "buttons on"},
     true,
     {"dialog | on", "buttons off | on", "balance? unticked | off",
      "message Error working with * | off", "message Calculation is finished! | off",
      "buttons on | off", "buttons on | off", "error the front end broke | off"}},
    {"the error box fails too",
     {"message Calculation is finished!", "error"},
     true,
     {"dialog | on", "buttons off | on", "balance? unticked | off",
      "message Error working with * | off", "message Calculation is finished! | off",
      "buttons on | off", "error the front end broke | on"}},
};

TEST(StartSequence, AFailingFrontEndIsShownAsAnErrorAndNothingEscapes) {
  TempDir dir;
  const fs::path refused = dir.Write("refused.json", "{\n}\n");
  for (const FailureCase& c : kFailureCases) {
    FakeFrontEnd frontEnd;
    frontEnd.selections.push_back(Files{refused});
    // A copy, because the cases are const and each run empties its own queue.
    std::deque<std::string> failing(c.failing.begin(), c.failing.end());
    frontEnd.during = [&](const std::string& event) {
      // rfind with position 0 can match only at the start, so this is a prefix test. Only the
      // front entry is looked at, so the failures happen in the order listed.
      if (failing.empty() || event.rfind(failing.front(), 0) != 0) return;
      // Removed before the throw, so an entry fails a single call and a repeated "buttons on" can
      // succeed.
      failing.pop_front();
      if (c.standardError) throw std::runtime_error("the front end broke");
      // An int is not a std::exception, so only a catch-all handler stops it, and there is no
      // message to show but a general one.
      throw 42;
    };
    RunStartSequence(frontEnd);
    Log expected = c.expected;
    for (std::string& line : expected) {
      const std::size_t star = line.find('*');
      if (star != std::string::npos) line.replace(star, 1, refused.string());
    }
    EXPECT_EQ(frontEnd.log, expected) << c.name;
    // Shows that every planned failure took place. The last case expects the same log as the one
    // where only the final box fails, so this check alone proves that the error box threw too.
    EXPECT_TRUE(failing.empty()) << c.name;
  }
}

TEST(StartSequence, TheCheckBoxIsReadJustBeforeEachFile) {
  TempDir dir;
  // Attack 8 is above the level-1 limit of 7: only a balanced run changes it.
  const std::string strong = Join(test::BalanceCreatureLines(1, {8, 2, 10, 1, 3}));
  const Files files = {dir.Write("a.json", strong), dir.Write("b.json", strong),
                       dir.Write("c.json", strong)};
  FakeFrontEnd frontEnd;
  frontEnd.selections.push_back(files);
  // One tick for each file, and only the middle one is set. A sequence that read the box once for
  // the whole batch would treat all three files alike and leave b.json at 8.
  frontEnd.ticks = {false, true, false};
  RunStartSequence(frontEnd);
  EXPECT_EQ(frontEnd.log, (Log{"dialog | on", "buttons off | on", "balance? unticked | off",
                               "balance? ticked | off", "balance? unticked | off",
                               "message Calculation is finished! | off", "buttons on | off"}));
  const auto attack = [](const fs::path& file) {
    return ReadKeyValue(ParseCreatureText(ReadBytes(file)), "\"attack\"");
  };
  EXPECT_EQ(attack(files[0]), 8);
  // Balancing brings the attack of 8 down to the limit of 7; the same text in the files before and
  // after it keeps its 8.
  EXPECT_EQ(attack(files[1]), 7);
  EXPECT_EQ(attack(files[2]), 8);
}

}  // namespace
}  // namespace quilvex::app
