/*
 * Drives path resolution, reading and replacement in the DOS file layer against a real temporary
 * tree on the host. The fixture lays down mixed-case host names, and the tests address them by
 * capitals, backslashes or drive letters. Reads mostly go through ReadThrough, which turns a
 * refusal to open into an empty optional. Replacements are judged by the host fixture's own reads
 * and listings instead, so a file made under a wrong name shows up as an extra entry. PlacedFiles
 * uses the same tree and adds symbolic links and a FIFO. Drive variables and the working directory
 * belong to the whole process, so they are changed through scoped objects.
 */
#include "platform/dos_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/file_identity.h"
#include "support/host_fixture.h"
#include "support/posix_only.h"
#include "support/scoped_environment.h"

namespace qz {
namespace {

using testing::DosForm;
using testing::kPosixSystem;
using testing::ScopedEnvironment;
using testing::ScopedWorkingDirectory;
using testing::TempDir;
namespace fs = std::filesystem;

// The whole contents of a file opened through the DOS file layer, or
// nothing when it does not open.
std::optional<std::string> ReadThrough(const std::string& dos_path) {
  std::optional<InputFile> file = InputFile::Open(dos_path);
  if (!file) return std::nullopt;
  std::string contents;
  // The count that Read returns is what gets appended, so NUL bytes survive and a partly filled
  // buffer adds no leftovers; a count of 0 ends the loop. A file that opens but holds nothing
  // gives an empty string, which stays distinct from the nullopt of a file that did not open.
  char buffer[256];
  while (std::size_t got = file->Read(buffer, sizeof buffer)) contents.append(buffer, got);
  return contents;
}

class DosFileLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // On a case-sensitive host a path in capitals reaches Node.Cnf only by the case-blind search,
    // while QZ.LOG matches exactly once its directory Bbs is found. Several tests expect Bbs to
    // list exactly Data and QZ.LOG, so another file added here would break them.
    host_.Write("Bbs/Data/Node.Cnf", "node");
    host_.Write("Bbs/QZ.LOG", "log");
  }
  // The whole absolute path is converted, not just the relative part, so the directories above the
  // temporary one must be found case-blind too.
  std::string Dos(const std::string& relative) const { return DosForm(host_.PathOf(relative)); }

  // Members are destroyed in reverse order, so environment_ ends before the directory its
  // variables may point into. GoogleTest builds a new fixture for each test, so none sees
  // another's files.
  TempDir host_;
  ScopedEnvironment environment_;
};

TEST_F(DosFileLayer, BothSeparatorsAndDoubledSeparatorsReachTheFile) {
  const std::string root = DosForm(host_.Path());
  // The last entry ends in a separator after the file name, and still has to open the file.
  std::vector<std::string> paths = {root + "\\BBS\\DATA\\NODE.CNF", root + "/BBS/DATA/NODE.CNF",
                                    root + "\\BBS/DATA\\NODE.CNF", root + "\\\\BBS\\\\\\DATA//NODE.CNF",
                                    root + "\\BBS\\DATA\\NODE.CNF\\"};
  // A separator doubled before the root, where the root is "/" (on
  // Windows the root is a drive, before which nothing stands).
  if (kPosixSystem) paths.push_back("\\" + root + "\\BBS\\DATA\\NODE.CNF");
  for (const std::string& path : paths) EXPECT_EQ(ReadThrough(path), "node") << path;
}

TEST_F(DosFileLayer, AbsolutePathStartsAtTheRootAndHostPathsInCapitalsWork) {
  EXPECT_EQ(ReadThrough(host_.PathOf("Bbs/QZ.LOG")), "log");  // as the host names it
  EXPECT_EQ(ReadThrough(Dos("Bbs/QZ.LOG")), "log");           // upper-cased, as QZPATH becomes
  // Bbs/Data holds no Bbs of its own, so a path wrongly taken from the working directory would
  // find nothing.
  ScopedWorkingDirectory elsewhere(host_.PathOf("Bbs/Data"));
  EXPECT_EQ(ReadThrough(Dos("Bbs/QZ.LOG")), "log");  // not relative to the working directory
}

TEST_F(DosFileLayer, RelativePathStartsAtTheWorkingDirectory) {
  ScopedWorkingDirectory in_host(host_.Path());
  EXPECT_EQ(ReadThrough("BBS\\QZ.LOG"), "log");
  EXPECT_EQ(ReadThrough("bbs\\data\\node.cnf"), "node");
  EXPECT_EQ(ReadThrough(".\\BBS\\.\\QZ.LOG"), "log");
  EXPECT_EQ(ReadThrough("BBS\\DATA\\..\\QZ.LOG"), "log");
  // QZ.LOG lies one level down in Bbs; a bare name is looked up in the working directory and not
  // searched for below it.
  EXPECT_EQ(ReadThrough("QZ.LOG"), std::nullopt);

  ScopedWorkingDirectory in_data(host_.PathOf("Bbs/Data"));
  EXPECT_EQ(ReadThrough("..\\QZ.LOG"), "log");
  EXPECT_EQ(ReadThrough("NODE.CNF"), "node");
}

TEST_F(DosFileLayer, DriveLetterMapsToItsVariableInEitherCase) {
  environment_.Set("QZ_DRIVE_Q", host_.PathOf("Bbs"));
  // "Q:QZ.LOG" without a separator means the same as "Q:\QZ.LOG": both start at the directory the
  // variable names. The paths lead to two files with different contents, so the loop asks only
  // whether they open.
  for (const char* path : {"Q:\\QZ.LOG", "q:\\QZ.LOG", "Q:QZ.LOG", "q:qz.log", "Q:/DATA/NODE.CNF",
                           "q:\\\\DATA\\NODE.CNF", "Q:\\DATA\\..\\QZ.LOG"}) {
    EXPECT_TRUE(ReadThrough(path).has_value()) << path;
  }
  EXPECT_EQ(ReadThrough("q:data\\node.cnf"), "node");

  environment_.Set("QZ_DRIVE_R", host_.PathOf("Bbs/Data") + "/");  // a final "/" in the variable
  EXPECT_EQ(ReadThrough("R:\\NODE.CNF"), "node");
  EXPECT_EQ(ReadThrough("r:node.cnf"), "node");
}

TEST_F(DosFileLayer, DriveWithoutItsVariableCannotBeOpenedOrCreated) {
  // The variable is removed first because the test process may have inherited one.
  environment_.Unset("QZ_DRIVE_Q");
  EXPECT_EQ(ReadThrough("Q:\\QZ.LOG"), std::nullopt);
  EXPECT_FALSE(ReplaceDosFile("Q:\\NEW.TXT", "x", ReplaceSync::kFileOnly).Ok());

  environment_.Set("QZ_DRIVE_Q", "");
  EXPECT_EQ(ReadThrough("Q:\\QZ.LOG"), std::nullopt);
  EXPECT_FALSE(ReplaceDosFile("Q:\\NEW.TXT", "x", ReplaceSync::kFileOnly).Ok());

  // A drive never falls back to the working directory.
  ScopedWorkingDirectory in_bbs(host_.PathOf("Bbs"));
  // QZ.LOG does lie in the working directory now, so merely dropping the unknown drive from the
  // path would have opened it.
  EXPECT_EQ(ReadThrough("Q:QZ.LOG"), std::nullopt);
}

TEST_F(DosFileLayer, TheDrivesVariableIsNamedWithTheLetterInCapitalsOnly) {
  QZ_SKIP_ON_WINDOWS("needs environment variables whose names differ by case only, which Windows takes as one");
  // With the capital form gone, the only variable left is the one ending in a small "q". The
  // lookup uses the capital for "q:" as well as "Q:", so that variable is never found.
  environment_.Unset("QZ_DRIVE_Q");
  environment_.Set("QZ_DRIVE_q", host_.PathOf("Bbs"));
  EXPECT_EQ(ReadThrough("q:\\QZ.LOG"), std::nullopt);
  EXPECT_EQ(host_.List("Bbs"), (std::vector<std::string>{"Data", "QZ.LOG"}));
}

TEST_F(DosFileLayer, ExactNameWinsOverCaseVariants) {
  QZ_SKIP_ON_WINDOWS("needs names that differ by case only to be different files, which Windows takes as one");
  host_.Write("Case/FILE.TXT", "upper");
  host_.Write("Case/File.txt", "mixed");
  host_.Write("Case/file.txt", "lower");
  const std::string dir = Dos("Case");
  EXPECT_EQ(ReadThrough(dir + "\\FILE.TXT"), "upper");
  // The host path is used unconverted here, since Dos would turn the name into capitals and reach
  // FILE.TXT instead.
  EXPECT_EQ(ReadThrough(host_.PathOf("Case/File.txt")), "mixed");
  EXPECT_EQ(ReadThrough(host_.PathOf("Case/file.txt")), "lower");
  // No exact entry: the first case variant in byte order ("F" 70 before "f" 102).
  EXPECT_EQ(ReadThrough(dir + "\\fILE.TXT"), "upper");
  // Only the ending differs from file.txt, but closeness does not count. FILE.TXT and File.txt tie
  // on "F", then "I" 73 comes before "i" 105.
  EXPECT_EQ(ReadThrough(dir + "\\file.TXT"), "upper");
}

TEST_F(DosFileLayer, WithoutExactNameTheFirstVariantInByteOrderWins) {
  QZ_SKIP_ON_WINDOWS("needs names that differ by case only to be different files, which Windows takes as one");
  // The expected winner is written second, so a lookup that went by order of creation would fail.
  host_.Write("Tie/filE.txt", "second");
  host_.Write("Tie/fILE.TXT", "first");  // "I" 73 sorts before "i" 105
  host_.Write("Tie/fiLe.Txt", "third");
  EXPECT_EQ(ReadThrough(Dos("Tie") + "\\FILE.TXT"), "first");

  // The rule applies to directories as well as to the last name. The file inside is called f in
  // all three, so its contents tell which directory was entered.
  host_.Write("Dirs/sub/f", "lower dir");
  host_.Write("Dirs/Sub/f", "mixed dir");
  host_.Write("Dirs/sUB/f", "other dir");
  EXPECT_EQ(ReadThrough(Dos("Dirs") + "\\SUB\\F"), "mixed dir");  // "S" 83 before "s" 115
  EXPECT_EQ(ReadThrough(Dos("Dirs") + "\\sub\\f"), "lower dir");  // exact
}

TEST_F(DosFileLayer, OnlyAsciiLettersCompareCaseBlind) {
  QZ_SKIP_ON_WINDOWS(
      "needs names compared by the tool, byte for byte past the ASCII letters; on Windows the file "
      "system compares them with its own case rules");
  host_.Write("Cp/\x84LTER.TXT", "a umlaut");  // code page 437 small a umlaut
  // The name is appended after Dos has done its work, so its bytes reach the layer exactly as
  // written here.
  EXPECT_EQ(ReadThrough(Dos("Cp") + "\\\x84LTER.TXT"), "a umlaut");
  EXPECT_EQ(ReadThrough(Dos("Cp") + "\\\x8ELTER.TXT"), std::nullopt);  // capital A umlaut is another name
  host_.Write("Cp/a[b]", "brackets");
  EXPECT_EQ(ReadThrough(Dos("Cp") + "\\A{B}"), std::nullopt);  // "[" and "{" differ by 32 but are no letters
  // The letters of this same name do match case-blind, so the miss above comes from the brackets
  // alone.
  EXPECT_EQ(ReadThrough(Dos("Cp") + "\\A[B]"), "brackets");
}

TEST_F(DosFileLayer, NamesAreNeitherTruncatedNorStrippedOfBlanks) {
  host_.Write("Long/a very long file name.text", "long");
  EXPECT_EQ(ReadThrough(Dos("Long") + "\\A VERY LONG FILE NAME.TEXT"), "long");
  // Neither a shortened name nor one with its blanks taken out matches, so the hit above compared
  // the whole name.
  EXPECT_EQ(ReadThrough(Dos("Long") + "\\A VERY LO.TEX"), std::nullopt);
  EXPECT_EQ(ReadThrough(Dos("Long") + "\\AVERYLONGFILENAME.TEXT"), std::nullopt);
}

TEST_F(DosFileLayer, ADirectoryNameEndingInABlankKeepsIt) {
  QZ_SKIP_ON_WINDOWS("needs names that end in a blank, which Windows drops");
  // The blank ends a middle component, where trimming each component would lose it.
  host_.Write("Long/bull /1", "blank");
  EXPECT_EQ(ReadThrough(Dos("Long") + "\\BULL \\1"), "blank");
  EXPECT_EQ(ReadThrough(Dos("Long") + "\\BULL\\1"), std::nullopt);
}

TEST_F(DosFileLayer, MissingFilesAndDirectoriesDoNotOpen) {
  EXPECT_EQ(ReadThrough(Dos("Bbs") + "\\QZ.LOX"), std::nullopt);
  EXPECT_EQ(ReadThrough(Dos("Bbs") + "\\NODIR\\QZ.LOG"), std::nullopt);
  EXPECT_EQ(ReadThrough(Dos("Bbs") + "\\QZ.LOG\\QZ.LOG"), std::nullopt);  // a file is no directory
  EXPECT_EQ(ReadThrough(""), std::nullopt);
}

TEST_F(DosFileLayer, DirectoryNeverOpensAsAFile) {
  // On POSIX systems a directory can be opened for reading and only the read fails, so the layer
  // itself has to refuse it. Open is called directly because an empty read would not show that.
  EXPECT_FALSE(InputFile::Open(Dos("Bbs")).has_value());
  EXPECT_FALSE(InputFile::Open(Dos("Bbs") + "\\DATA\\").has_value());
  EXPECT_FALSE(InputFile::Open(Dos("Bbs") + "\\DATA").has_value());
  EXPECT_FALSE(ReplaceDosFile(Dos("Bbs") + "\\DATA", "x", ReplaceSync::kFileOnly).Ok());
  EXPECT_FALSE(
      ReplaceDosFile(Dos("Bbs") + "\\", "x", ReplaceSync::kFileOnly).Ok());  // an empty file name names the directory
  // The refused replacements must leave no trace: Data is still there under its name, and no
  // temporary file stands beside it or in it.
  EXPECT_EQ(host_.List("Bbs"), (std::vector<std::string>{"Data", "QZ.LOG"}));
  EXPECT_EQ(host_.List("Bbs/Data"), (std::vector<std::string>{"Node.Cnf"}));
}

TEST_F(DosFileLayer, CreateMakesTheMissingLastComponentWithTheNameAsGiven) {
  // "data" is matched to the existing Data, while the missing last name is created in the spelling
  // given.
  EXPECT_TRUE(ReplaceDosFile(Dos("Bbs") + "\\data\\QzLogDta.ab", "new", ReplaceSync::kFileOnly).Ok());
  EXPECT_EQ(host_.List("Bbs/Data"), (std::vector<std::string>{"Node.Cnf", "QzLogDta.ab"}));
  EXPECT_EQ(host_.Read("Bbs/Data/QzLogDta.ab"), "new");

  // Placing finds the directory and reports the name and whether it exists, but creates nothing.
  // That is why ResolveDosPath, which needs the file to be there, still finds none afterwards.
  std::optional<PlacedFile> placed = PlaceDosPath(Dos("Bbs") + "\\DATA\\New File");
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(placed->Name, "New File");
  EXPECT_FALSE(placed->Exists);
  EXPECT_TRUE(testing::SameFile(placed->Directory.Get(), host_.PathOf("Bbs/Data")));  // the directory found case-blind
  EXPECT_FALSE(ResolveDosPath(Dos("Bbs") + "\\DATA\\New File").has_value());
}

TEST_F(DosFileLayer, CreateReplacesAnExistingCaseVariant) {
  EXPECT_TRUE(ReplaceDosFile(Dos("Bbs") + "\\DATA\\NODE.CNF", "replaced", ReplaceSync::kFileOnly).Ok());
  // Writing under the name as given would leave NODE.CNF beside Node.Cnf on a case-sensitive host;
  // the single entry shows that the existing name was kept.
  EXPECT_EQ(host_.List("Bbs/Data"), (std::vector<std::string>{"Node.Cnf"}));
  EXPECT_EQ(host_.Read("Bbs/Data/Node.Cnf"), "replaced");
}

TEST_F(DosFileLayer, CreateNeverMakesAMissingDirectory) {
  // One missing directory, two in a row, and a plain file standing where a directory is needed are
  // all refused.
  EXPECT_FALSE(ReplaceDosFile(Dos("Bbs") + "\\NODIR\\1", "x", ReplaceSync::kFileOnly).Ok());
  EXPECT_FALSE(ReplaceDosFile(Dos("Bbs") + "\\NODIR\\DEEPER\\1", "x", ReplaceSync::kFileAndDirectory).Ok());
  EXPECT_FALSE(ReplaceDosFile(Dos("Bbs") + "\\QZ.LOG\\1", "x", ReplaceSync::kFileOnly).Ok());
  EXPECT_FALSE(PlaceDosPath(Dos("Bbs") + "\\NODIR\\1").has_value());
  EXPECT_EQ(host_.List("Bbs"), (std::vector<std::string>{"Data", "QZ.LOG"}));
}

TEST_F(DosFileLayer, ReplaceWritesTheContentsWholeAndLeavesNoTemporaryFile) {
  const std::string name = Dos("Bbs") + "\\DATA\\QZLOGDTA.1";
  // The explicit length 5 keeps the leading NUL, at which a plain C string would end. NUL, CR, LF,
  // 0x1A and 0xFF would show any text translation or stop at the DOS end-of-file byte. The total
  // is 5005 bytes, so the "short" that follows also proves that no old tail remains.
  const std::string long_contents = std::string(5000, 'L') + std::string("\0\r\n\x1A\xFF", 5);
  EXPECT_TRUE(ReplaceDosFile(name, long_contents, ReplaceSync::kFileAndDirectory).Ok());
  EXPECT_EQ(host_.Read("Bbs/Data/QZLOGDTA.1"), long_contents);
  EXPECT_TRUE(ReplaceDosFile(name, "short", ReplaceSync::kFileOnly).Ok());
  EXPECT_EQ(host_.Read("Bbs/Data/QZLOGDTA.1"), "short");
  EXPECT_TRUE(ReplaceDosFile(name, "", ReplaceSync::kFileAndDirectory).Ok());
  EXPECT_EQ(host_.Read("Bbs/Data/QZLOGDTA.1"), "");
  EXPECT_EQ(host_.List("Bbs/Data"), (std::vector<std::string>{"Node.Cnf", "QZLOGDTA.1"}));

  environment_.Set("QZ_DRIVE_D", host_.PathOf("Bbs"));
  EXPECT_TRUE(ReplaceDosFile("d:\\1.CBS", "ansi", ReplaceSync::kFileOnly).Ok());
  EXPECT_EQ(host_.Read("Bbs/1.CBS"), "ansi");
  EXPECT_EQ(host_.List("Bbs"), (std::vector<std::string>{"1.CBS", "Data", "QZ.LOG"}));
}

TEST_F(DosFileLayer, InputFileReadsAndSeeksInTheFile) {
  host_.Write("Bbs/Seek.txt", "0123456789");
  std::optional<InputFile> file = InputFile::Open(Dos("Bbs") + "\\SEEK.TXT");
  ASSERT_TRUE(file.has_value());
  char buffer[16] = {};
  EXPECT_EQ(file->Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // Seek counts from the start of the file: from 7, three of the ten bytes are left, so asking for
  // 16 gives 3 and then 0. Having met the end does not stick, as Seek(0) makes the file readable
  // again.
  file->Seek(7);
  EXPECT_EQ(file->Read(buffer, 16), 3u);
  // Only three bytes are compared, because buffer[3] still holds the "3" of the first read.
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(file->Read(buffer, 16), 0u);
  file->Seek(0);
  EXPECT_EQ(file->Read(buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, 2), "01");
}

// The files the tool keeps and writes are reached by the link rule: links of
// the running user or root are followed (in any component, in chains, with
// ".." taken from where the link leads), others' never.
class PlacedFiles : public DosFileLayer {
 protected:
  // Replaces through the DOS form of a host path and reads back the file the
  // replacement should have reached; nothing when it was refused.
  std::optional<std::string> ReplaceThrough(const std::string& relative, const std::string& reached) {
    // The result is read at the host path where it should have landed, not through the link. A
    // replacement that overwrote the link itself would leave the old contents there.
    if (!ReplaceDosFile(Dos(relative), "new", ReplaceSync::kFileOnly).Ok()) return std::nullopt;
    return host_.Read(reached);
  }
  // The text goes into the link unchanged, so a relative one counts from the link's own directory:
  // "../Real/Dir" in Bbs/DirLink means the Real beside Bbs.
  void Link(const std::string& text, const std::string& relative) { fs::create_symlink(text, host_.PathOf(relative)); }
};

TEST_F(PlacedFiles, LinksOfRootAreFollowedInEveryComponent) {
  QZ_SKIP_ON_WINDOWS("needs symbolic links followed by whose they are; Windows follows none (tests/windows/)");
  host_.Write("Real/Dir/file", "old");
  host_.Write("Real/we\\ird", "old");  // a backslash is part of a host name
  Link("../Real/Dir", "Bbs/DirLink");
  Link("../Real/Dir/file", "Bbs/FileLink");
  Link("FileLink", "Bbs/Chain");
  // A link's text is a host path, so this backslash must stay part of the name; in a DOS path it
  // would part "we" from "ird".
  Link(host_.PathOf("Real/we\\ird"), "Bbs/Odd");
  // From Bbs this leads to the parent of the temporary directory, which is why the path through Up
  // below has to name that directory again.
  Link("../..", "Bbs/Up");
  EXPECT_EQ(ReplaceThrough("Bbs/DirLink/FILE", "Real/Dir/file"), "new");
  EXPECT_EQ(ReplaceThrough("Bbs/CHAIN", "Real/Dir/file"), "new");
  EXPECT_EQ(ReplaceThrough("Bbs/ODD", "Real/we\\ird"), "new");
  // Cancelling "DirLink/.." as text would put NEW in Bbs. Following the link first gives Real/Dir,
  // whose parent is Real.
  EXPECT_EQ(ReplaceThrough("Bbs/DirLink/../NEW", "Real/NEW"), "new");  // ".." of where the link leads
  EXPECT_EQ(ReplaceThrough("Bbs/Up/" + fs::path(host_.Path()).filename().string() + "/Real/Dir/file", "Real/Dir/file"),
            "new");
  // The file at the end of the chain is what gets replaced; the links leading there must survive
  // as links.
  EXPECT_TRUE(fs::is_symlink(host_.PathOf("Bbs/Chain")));
  EXPECT_TRUE(fs::is_symlink(host_.PathOf("Bbs/FileLink")));
}

TEST_F(PlacedFiles, LinksOfOtherUsersAndLinksThatLeadNowhereAreRefused) {
  QZ_SKIP_ON_WINDOWS("needs symbolic links followed by whose they are; Windows follows none (tests/windows/)");
  host_.Write("Real/file", "old");
  Link("../Real/file", "Bbs/Theirs");
  // lchown changes the owner of the link itself, where chown would follow it to Real/file. Giving
  // a file away takes root's rights, so without them the test stops here.
  ASSERT_EQ(lchown(host_.PathOf("Bbs/Theirs").c_str(), 65534, 65534), 0);
  Link("../Real", "Bbs/TheirDir");
  ASSERT_EQ(lchown(host_.PathOf("Bbs/TheirDir").c_str(), 65534, 65534), 0);
  // A second name for root's own link, as a system without hard-link
  // protection lets anyone make: it would carry root's trust elsewhere.
  Link("../Real/file", "Bbs/RootsLink");
  // With flags 0, linkat names the symbolic link itself and not its target. Both names then share
  // one inode, which cannot tell which came first, so RootsLink is refused along with Hard.
  ASSERT_EQ(linkat(AT_FDCWD, host_.PathOf("Bbs/RootsLink").c_str(), AT_FDCWD, host_.PathOf("Bbs/Hard").c_str(), 0), 0);
  Link("../Missing/file", "Bbs/Dangling");
  Link("Loop2", "Bbs/Loop1");
  Link("Loop1", "Bbs/Loop2");
  // A chain Link0 -> Link1 -> ... -> Link40 -> Target: from Link1 it takes
  // 40 links to the file, as many as the system follows, from Link0 41.
  for (int n = 0; n < 40; ++n) Link("Link" + std::to_string(n + 1), "Bbs/Link" + std::to_string(n));
  Link("Target", "Bbs/Link40");
  host_.Write("Bbs/Target", "");
  for (const char* refused :
       {"Bbs/THEIRS", "Bbs/TheirDir/file", "Bbs/HARD", "Bbs/ROOTSLINK", "Bbs/DANGLING", "Bbs/LOOP1", "Bbs/LINK0"}) {
    EXPECT_FALSE(PlaceDosPath(Dos(refused)).has_value()) << refused;
    EXPECT_FALSE(ReplaceDosFile(Dos(refused), "new", ReplaceSync::kFileOnly).Ok()) << refused;
  }
  EXPECT_TRUE(ReplaceDosFile(Dos("Bbs/LINK1"), "new", ReplaceSync::kFileOnly).Ok());
  EXPECT_EQ(host_.Read("Bbs/Target"), "new");
  // Theirs, TheirDir, Hard and RootsLink all lead to this file, so its old contents cover the four
  // of them.
  EXPECT_EQ(host_.Read("Real/file"), "old");
  EXPECT_FALSE(fs::exists(host_.PathOf("Missing")));
  // A refused dangling link must neither create its target nor be replaced by a plain file.
  EXPECT_TRUE(fs::is_symlink(host_.PathOf("Bbs/Dangling")));
}

TEST_F(PlacedFiles, OnlyARegularFileOpensForUpdate) {
  std::optional<InputFile> file;
  EXPECT_EQ(InputFile::OpenForUpdate(Dos("Bbs/QZ.LOG"), file), kSucceeded);
  EXPECT_TRUE(file.has_value());
  // A missing file, or a directory in its place, counts as missing.
  EXPECT_EQ(InputFile::OpenForUpdate(Dos("Bbs/MISSING"), file), kSucceeded);
  EXPECT_FALSE(file.has_value());
  EXPECT_EQ(InputFile::OpenForUpdate(Dos("Bbs/DATA"), file), kSucceeded);
  EXPECT_FALSE(file.has_value());
}

TEST_F(PlacedFiles, AFifoNeitherOpensForUpdateNorIsReplaced) {
  QZ_SKIP_ON_WINDOWS("needs FIFOs (mkfifo)");
  std::optional<InputFile> file;
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
  // returning at all is part of what is checked. Unlike a directory, it is reported as an error
  // and not as missing.
  ASSERT_EQ(mkfifo(host_.PathOf("Bbs/Fifo").c_str(), 0600), 0);
  EXPECT_EQ(InputFile::OpenForUpdate(Dos("Bbs/FIFO"), file), SystemStatus{EINVAL});
  EXPECT_FALSE(file.has_value());
  EXPECT_FALSE(ReplaceDosFile(Dos("Bbs/FIFO"), "new", ReplaceSync::kFileOnly).Ok());
}

}  // namespace
}  // namespace qz
