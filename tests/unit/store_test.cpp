// The work buffer store and its stream layer: buffer numbers, the move from memory to a work
// file at the capacity, positions that survive the move, reads at the end, the reuse of
// released records, work file names, and work files that are only ever created new. The
// statistics that -d shows are checked end to end (tests/e2e/driver_test.cpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "buffers/buffers.h"
#include "commands/internal.h"
#include "testio.h"

namespace {

namespace fs = std::filesystem;
using wem::Stream;

// A run whose work directory is a fresh scratch directory.
class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/wemstore.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
    r_.io.diag = std::tmpfile();
    r_.settings.hasworkdir = true;
    r_.settings.workdir = dir_.string();
  }
  void TearDown() override {
    wem::workcleanup(r_);
    std::fclose(r_.io.diag);
    fs::remove_all(dir_);
  }

  std::string diag() { return wemtest::readall(r_.io.diag); }

  int32_t number(Stream h) { return wem::workfind(r_, h)->number; }
  std::string name(Stream h) { return wem::workfind(r_, h)->name; }
  bool ondisk(Stream h) { return wem::workfind(r_, h)->file != nullptr; }
  fs::path workfile(int serial) {
    char n[16];
    std::snprintf(n, sizeof n, "wemwork.%03x", serial);
    return dir_ / n;
  }

  // Reads the buffer from its start to its end.
  std::string content(Stream h) {
    wem::workrewind(r_, h);
    std::string s;
    char line[wem::kLineSize];
    while (wem::workgets(r_, line, wem::kLineRoom, h)) s += line;
    return s;
  }

  wem::Run r_;
  fs::path dir_;
};

TEST_F(Store, NumbersCountUpAndReleasedRecordsAreReused) {
  Stream a = wem::workcreate(r_, 2049);
  Stream b = wem::workcreate(r_, 2049);
  Stream c = wem::workcreate(r_, 2049);
  EXPECT_EQ(1, number(a));
  EXPECT_EQ(2, number(b));
  EXPECT_EQ(3, number(c));
  EXPECT_EQ(b, wem::workbynumber(r_, 2));
  EXPECT_FALSE(wem::workbynumber(r_, 0));
  EXPECT_FALSE(wem::workbynumber(r_, 4));

  std::string oldname = name(b);
  wem::workputs(r_, "old text\n", b);
  wem::workrelease(r_, b);
  EXPECT_FALSE(wem::workbynumber(r_, 2));
  Stream d = wem::workcreate(r_, 2049);
  EXPECT_EQ(b, d) << "the waiting record is taken again";
  EXPECT_EQ(oldname, name(d));
  EXPECT_EQ(4, number(d));
  EXPECT_EQ("", content(d));
}

TEST_F(Store, NumbersWrapAfter32767AndSkipThoseInUse) {
  Stream held1 = wem::workcreate(r_, 2049);  // 1
  Stream held2 = wem::workcreate(r_, 2049);  // 2
  for (int i = 3; i <= 32767; i++) {
    Stream h = wem::workcreate(r_, 2049);
    ASSERT_EQ(i, number(h));
    wem::workrelease(r_, h);
  }
  Stream h = wem::workcreate(r_, 2049);
  EXPECT_EQ(3, number(h)) << "1 and 2 are still in use";
  EXPECT_EQ(1, number(held1));
  EXPECT_EQ(2, number(held2));
  EXPECT_EQ(4, number(wem::workcreate(r_, 2049)));
}

TEST_F(Store, TooManyBuffersWhenTheSearchReachesTheLastNumber) {
  for (int i = 1; i <= 32764; i++) wem::workrelease(r_, wem::workcreate(r_, 2049));
  wem::workcreate(r_, 2049);  // 32765, held
  wem::workcreate(r_, 2049);  // 32766, held
  for (int i = 32767; i <= 32767 + 32763; i++) wem::workrelease(r_, wem::workcreate(r_, 2049));
  // This buffer gets 32764; 32765 and 32766 are taken, so the search reaches 32767.
  EXPECT_THROW(wem::workcreate(r_, 2049), wem::FatalExit);
  EXPECT_EQ("wem 2.233: (17)<Too many buffers.>\n", diag());
}

TEST_F(Store, CapacityCharactersStayInMemoryAndOneMoreMovesToDisk) {
  Stream h = wem::workcreate(r_, 2049);
  std::string text(2048, 'x');
  text += '\n';
  EXPECT_EQ(0, wem::workputs(r_, text.c_str(), h));
  EXPECT_FALSE(ondisk(h));
  EXPECT_FALSE(fs::exists(workfile(0))) << "no file while in memory";

  EXPECT_EQ(0, wem::workputs(r_, "y", h));
  EXPECT_TRUE(ondisk(h));
  EXPECT_EQ(2050, wem::worktell(r_, h)) << "the file is positioned at its end";
  wem::workflush(r_, h);
  EXPECT_EQ(text + "y", wemtest::readfile(workfile(0)));
  EXPECT_EQ(text + "y", content(h));
}

TEST_F(Store, OneLongWriteSendsAnEmptyBufferToDisk) {
  Stream h = wem::workcreate(r_, 2049);
  std::string text(2050, 'z');
  EXPECT_EQ(0, wem::workputs(r_, text.c_str(), h));
  EXPECT_TRUE(ondisk(h));
  EXPECT_EQ(text, content(h));
}

TEST_F(Store, APositionTakenInMemoryReachesTheSameCharacterOnDisk) {
  Stream h = wem::workcreate(r_, 2049);
  wem::workputs(r_, "first\n", h);
  long mark = wem::worktell(r_, h);
  wem::workputs(r_, "second\n", h);
  wem::workputs(r_, std::string(3000, 'p').c_str(), h);
  ASSERT_TRUE(ondisk(h));
  ASSERT_EQ(0, wem::workseek(r_, h, mark, 0));
  char line[wem::kLineSize];
  ASSERT_NE(nullptr, wem::workgets(r_, line, wem::kLineRoom, h));
  EXPECT_STREQ("second\n", line);
}

TEST_F(Store, ReadsEndWithNoneAndTheEndOfFileIndication) {
  Stream mem = wem::workcreate(r_, 2049);
  Stream disk = wem::workcreate(r_, 2049);
  for (Stream h : {mem, disk}) {
    wem::workputs(r_, "ab\n", h);
    wem::workputs(r_, "cd", h);
  }
  wem::workputs(r_, std::string(2100, 'q').c_str(), disk);
  for (Stream h : {mem, disk}) {
    char line[wem::kLineSize];
    wem::workrewind(r_, h);
    EXPECT_FALSE(wem::workeof(r_, h));
    ASSERT_NE(nullptr, wem::workgets(r_, line, 3, h));
    EXPECT_STREQ("ab", line) << "at most room - 1 characters";
    ASSERT_NE(nullptr, wem::workgets(r_, line, 3, h));
    EXPECT_STREQ("\n", line);
    wem::workseek(r_, h, 0, 2);
    EXPECT_EQ(nullptr, wem::workgets(r_, line, wem::kLineRoom, h));
    EXPECT_TRUE(wem::workeof(r_, h));
  }
}

// One position serves reading and writing, on disk as in memory.
TEST_F(Store, AWriteAfterAReadGoesToThePositionReached) {
  Stream mem = wem::workcreate(r_, 2049);
  Stream disk = wem::workcreate(r_, 2049);
  std::string tail(2100, 'c');
  wem::workputs(r_, tail.c_str(), disk);
  wem::workrewind(r_, disk);
  for (Stream h : {mem, disk}) wem::workputs(r_, "aaa\nbbb\n", h);
  for (Stream h : {mem, disk}) {
    char line[wem::kLineSize];
    wem::workrewind(r_, h);
    ASSERT_STREQ("aaa\n", wem::workgets(r_, line, wem::kLineRoom, h));
    wem::workputs(r_, "XYZ\n", h);
    ASSERT_STREQ(h == disk ? "c" : nullptr, wem::workgets(r_, line, 2, h));
  }
  EXPECT_EQ("aaa\nXYZ\n", content(mem));
  EXPECT_EQ("aaa\nXYZ\n" + tail.substr(8), content(disk));
}

TEST_F(Store, MemoryPositionsStayInsideTheContent) {
  Stream h = wem::workcreate(r_, 2049);
  wem::workputs(r_, "abc\n", h);
  EXPECT_EQ(0, wem::workseek(r_, h, 100, 0));
  EXPECT_EQ(4, wem::worktell(r_, h)) << "past the end is the end";
  EXPECT_EQ(-1, wem::workseek(r_, h, -5, 1));
  EXPECT_EQ(4, wem::worktell(r_, h));
  EXPECT_EQ(0, wem::workseek(r_, h, -2, 1));
  EXPECT_EQ(2, wem::worktell(r_, h));
}

TEST_F(Store, EmptyWritesChangeNothingAndWritesAreTracedInDebug) {
  Stream h = wem::workcreate(r_, 2049);
  r_.settings.debug = -1;
  EXPECT_EQ(0, wem::workputs(r_, "", h));
  EXPECT_EQ(0, wem::worktell(r_, h));
  EXPECT_EQ("", diag());
  wem::workputs(r_, "a\tb\n", h);
  EXPECT_EQ("wirte on buffer:(4)<a\\x09b\\x0A>\n", diag());
}

TEST_F(Store, ReleaseIgnoresPlainStreamsAndNoHandle) {
  std::FILE* f = std::tmpfile();
  Stream a = wem::workcreate(r_, 2049);
  wem::workrelease(r_, wem::plainstream(f));
  wem::workrelease(r_, Stream{});
  EXPECT_EQ(1, number(a));
  EXPECT_EQ(0, wem::workputs(r_, "still open\n", wem::plainstream(f)));
  std::rewind(f);
  char line[64];
  EXPECT_STREQ("still open\n", std::fgets(line, sizeof line, f));
  std::fclose(f);
}

TEST_F(Store, AReleasedDiskBufferIsGoneAndItsHandleIsAnEmptyClosedStream) {
  Stream h = wem::workcreate(r_, 2049);
  wem::workputs(r_, std::string(3000, 'd').c_str(), h);
  ASSERT_TRUE(fs::exists(workfile(0)));
  wem::workrelease(r_, h);
  EXPECT_FALSE(fs::exists(workfile(0)));
  EXPECT_EQ(nullptr, wem::workfind(r_, h));
  EXPECT_EQ(workfile(1).string(), name(wem::workcreate(r_, 2049))) << "its record is not reused";
  char line[wem::kLineSize];
  EXPECT_EQ(nullptr, wem::workgets(r_, line, wem::kLineRoom, h));
  EXPECT_TRUE(wem::workeof(r_, h));
  EXPECT_EQ(0, wem::workputs(r_, "dropped", h));
  EXPECT_EQ(-1, wem::workseek(r_, h, 0, 0));
  EXPECT_EQ(-1, wem::worktell(r_, h));
}

// Files planted under the first work file's name, before the buffer moves to disk; each row is
// a run of its own in the scratch directory.
TEST_F(Store, WorkFilesAreCreatedNewAndNeverOpenedWhenTheNameIsTaken) {
  struct Row {
    const char* what;
    bool link;
  };
  for (const Row& row : {Row{"a plain file", false}, Row{"a symbolic link", true}}) {
    fs::path target = dir_ / "target";
    std::ofstream(target) << "keep";
    if (row.link)
      fs::create_symlink(target, workfile(0));
    else
      std::ofstream(workfile(0)) << "keep";

    wem::Run r;
    r.io.diag = r_.io.diag;
    r.settings.hasworkdir = true;
    r.settings.workdir = dir_.string();
    Stream h = wem::workcreate(r, 2049);
    wem::workputs(r, std::string(2100, 'w').c_str(), h);
    ASSERT_NE(nullptr, wem::workfind(r, h)->file) << row.what;
    EXPECT_STREQ(workfile(1).c_str(), wem::workfind(r, h)->name) << row.what;
    wem::workflush(r, h);
    EXPECT_EQ(std::string(2100, 'w'), wemtest::readfile(workfile(1))) << row.what;
    wem::workcleanup(r);
    EXPECT_FALSE(fs::exists(workfile(1))) << row.what;
    EXPECT_EQ("keep", wemtest::readfile(workfile(0))) << row.what;
    EXPECT_EQ("keep", wemtest::readfile(target)) << row.what;
    EXPECT_EQ(row.link, fs::is_symlink(workfile(0))) << row.what;
    fs::remove(workfile(0));
    fs::remove(target);
  }
}

TEST_F(Store, AnUnwritableWorkDirectoryEndsTheRun) {
  r_.settings.workdir = (dir_ / "missing").string();
  Stream h = wem::workcreate(r_, 2049);
  EXPECT_THROW(wem::workputs(r_, std::string(2100, 'u').c_str(), h), wem::FatalExit);
  EXPECT_EQ("buffer file " + (dir_ / "missing" / "wemwork.000").string() +
                " can't open.\nwem 2.233: (23)<buffer file can't open.>\n",
            diag());
}

TEST_F(Store, WorkFileNamesFollowTheDirectoryText) {
  struct Row {
    const char* dir;
    const char* name;
  };
  const Row rows[] = {
      {"work", "work/wemwork.000"},         {"/tmp/", "/tmp/wemwork.000"},
      {"D:\\WORK", "D:\\WORK/wemwork.000"},                       // a backslash is part of a name
      {"a/b\\", "a/b\\/wemwork.000"},       {"", "wemwork.000"},  // empty text: no work directory
  };
  for (const Row& row : rows) {
    wem::Run r;
    r.io.diag = r_.io.diag;
    r.settings.hasworkdir = true;
    r.settings.workdir = row.dir;
    Stream h = wem::workcreate(r, 2049);
    EXPECT_STREQ(row.name, wem::workfind(r, h)->name) << row.dir;
    wem::workcleanup(r);
  }
}

TEST_F(Store, TheOptionComesBeforeTheTmpVariable) {
  struct Row {
    bool option;
    const char* tmp;  // none: unset
    const char* name;
  };
  const Row rows[] = {
      {true, "/var/w", "/opt/wk/wemwork.000"},
      {false, "/var/w", "/var/w/wemwork.000"},
      {false, nullptr, "wemwork.000"},
  };
  const char* old = std::getenv("TMP");
  std::string saved = old ? old : "";
  for (const Row& row : rows) {
    if (row.tmp)
      setenv("TMP", row.tmp, 1);
    else
      unsetenv("TMP");
    wem::Run r;
    r.io.diag = r_.io.diag;
    r.settings.hasworkdir = row.option;
    r.settings.workdir = "/opt/wk";
    Stream h = wem::workcreate(r, 2049);
    EXPECT_STREQ(row.name, wem::workfind(r, h)->name) << row.name;
    wem::workcleanup(r);
  }
  if (old)
    setenv("TMP", saved.c_str(), 1);
  else
    unsetenv("TMP");
}

TEST_F(Store, TheMacroStoreCapacityIsGivenAlsoToAReusedRecord) {
  Stream a = wem::workcreate(r_, 2049);
  wem::workrelease(r_, a);
  Stream m = wem::workcreate(r_, 40000);
  ASSERT_EQ(a, m);
  EXPECT_EQ(40000, wem::workfind(r_, m)->capacity);
  wem::workputs(r_, std::string(40000, 'm').c_str(), m);
  EXPECT_FALSE(ondisk(m));
  wem::workputs(r_, "\n", m);
  EXPECT_TRUE(ondisk(m));
}

TEST_F(Store, TheSerialWrapsAfter7ff) {
  Stream h{};
  for (int i = 0; i < 2049; i++) h = wem::workcreate(r_, 2049);
  EXPECT_EQ(workfile(0).string(), name(h)) << "the 2049th record";
  EXPECT_EQ(workfile(1).string(), name(wem::workcreate(r_, 2049))) << "the 2050th";
}

TEST_F(Store, PlainStreamsUseTheOrdinaryFileOperations) {
  std::FILE* f = std::tmpfile();
  Stream p = wem::plainstream(f);
  EXPECT_EQ(0, wem::workputs(r_, "one\n", p));
  EXPECT_EQ(0, wem::workputc(r_, 't', p));
  wem::workputs(r_, "wo\n", p);
  wem::workrewind(r_, p);
  char line[16];
  EXPECT_STREQ("one\n", wem::workgets(r_, line, sizeof line, p));
  EXPECT_EQ(4, wem::worktell(r_, p));
  EXPECT_STREQ("two\n", wem::workgets(r_, line, sizeof line, p));
  EXPECT_EQ(nullptr, wem::workgets(r_, line, sizeof line, p));
  EXPECT_TRUE(wem::workeof(r_, p));
  EXPECT_EQ(0, wem::workseek(r_, p, 4, 0));
  EXPECT_FALSE(wem::workeof(r_, p)) << "a seek clears the end-of-file indication";
  std::fclose(f);

  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  std::FILE* in = fdopen(fds[0], "r");
  EXPECT_NE(0, wem::workseek(r_, wem::plainstream(in), 0, 0)) << "a pipe cannot be positioned";
  std::fclose(in);
  close(fds[1]);

  Stream none{};
  EXPECT_EQ(0, wem::workputs(r_, "dropped", none));
  EXPECT_EQ(nullptr, wem::workgets(r_, line, sizeof line, none));
  EXPECT_TRUE(wem::workeof(r_, none));
}

// A regular file read as a source is read ahead in blocks of 64 KiB, yet its lines come as a
// line-by-line read of the stream would cut them: a piece that fills the room and ends in a
// carriage return takes the line feed after it, here from the next block; positions are those
// of the bytes delivered; the end of the file is noted only once a read finds nothing more.
TEST_F(Store, FileSourcesAreCutIntoLinesAsTheStreamWouldCutThem) {
  std::FILE* f = std::tmpfile();
  std::string a(65535, 'a');
  std::fputs((a + "\r\nz\n").c_str(), f);
  std::rewind(f);
  Stream p = wem::plainstream(f);
  std::string line(4097, '\0');
  for (int piece = 0; piece < 15; piece++) {
    ASSERT_NE(nullptr, wem::workgets(r_, line.data(), 4097, p));
    ASSERT_EQ(std::string(4096, 'a'), line.c_str()) << "piece " << piece;
  }
  ASSERT_NE(nullptr, wem::workgets(r_, line.data(), 4097, p));
  EXPECT_EQ(std::string(4095, 'a') + "\n", line.c_str());
  EXPECT_EQ(65537, wem::worktell(r_, p));
  EXPECT_STREQ("z\n", wem::workgets(r_, line.data(), 4097, p));
  EXPECT_FALSE(wem::workeof(r_, p)) << "the last line feed read, the end not yet met";
  EXPECT_EQ(nullptr, wem::workgets(r_, line.data(), 4097, p));
  EXPECT_TRUE(wem::workeof(r_, p));
  EXPECT_EQ(0, wem::workseek(r_, p, 65537, 0)) << "within the block held";
  EXPECT_STREQ("z\n", wem::workgets(r_, line.data(), 4097, p));
  EXPECT_EQ(0, wem::workseek(r_, p, 61441, 0)) << "before it";
  ASSERT_NE(nullptr, wem::workgets(r_, line.data(), 4097, p));
  EXPECT_EQ(std::string(4094, 'a') + "\n", line.c_str()) << "CR LF within the room";
  EXPECT_EQ(65537, wem::worktell(r_, p));
  wem::fileclosed(r_, f);
  std::fclose(f);

  // A line feed split from its carriage return by the end of a block is found in the next.
  f = std::tmpfile();
  std::string lines = std::string(65533, 'b') + "\n" + "c\r\nd";
  std::fputs(lines.c_str(), f);
  std::rewind(f);
  p = wem::plainstream(f);
  std::string got;
  std::vector<char> big(70000);
  while (wem::workgets(r_, big.data(), static_cast<int>(big.size()), p)) got += big.data();
  EXPECT_EQ(std::string(65533, 'b') + "\nc\nd", got);
  wem::fileclosed(r_, f);
  std::fclose(f);
}

// Standard input is read line by line: the operator's pause reads the line after it.
TEST_F(Store, StandardInputIsNotReadAhead) {
  r_.io.in = std::tmpfile();
  std::fputs("one\ntwo\n", r_.io.in);
  std::rewind(r_.io.in);
  char line[16];
  EXPECT_STREQ("one\n", wem::workgets(r_, line, sizeof line, wem::plainstream(r_.io.in)));
  EXPECT_EQ('t', std::getc(r_.io.in));
  wem::fileclosed(r_, r_.io.in);
  std::fclose(r_.io.in);
  r_.io.in = nullptr;
}

// With -u a file is read a line at a time, a long line 4 KiB of bytes at a time: a CR LF cut by
// that edge is still one line end, a carriage return inside a line is kept, NUL bytes are bytes of
// the line, and a last line without a line feed ends at the end of the file. The positions are
// those of the bytes delivered.
TEST_F(Store, Utf8FilesAreReadByLinesWithTheirCarriageReturnsAndNulBytes) {
  r_.settings.utf8 = true;
  std::FILE* f = std::tmpfile();
  const std::string a(4095, 'a');
  const std::string b(5000, 'b');
  const std::string nul("n\0ul\n", 5);
  const std::string text = a + "\r\n" + b + "\rx\n" + nul +
                           "\xE6\x97\xA5"
                           "end";
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  Stream p = wem::plainstream(f);
  std::vector<char> line(9000);
  auto read = [&] { return wem::workgets(r_, line.data(), static_cast<int>(line.size()), p); };
  ASSERT_NE(nullptr, read());
  EXPECT_EQ(a + "\n", line.data());
  EXPECT_EQ(4097, wem::worktell(r_, p));
  ASSERT_NE(nullptr, read());
  EXPECT_EQ(b + "\rx\n", line.data());
  ASSERT_NE(nullptr, read());
  EXPECT_EQ(nul, std::string(line.data(), nul.size()));
  ASSERT_NE(nullptr, read());
  EXPECT_STREQ(
      "\x93\xFA"
      "end",
      line.data());
  EXPECT_EQ(nullptr, read());
  wem::fileclosed(r_, f);
  std::fclose(f);
}

// The blank padding of a joined column: blanks as wide as the line, tabs kept.
TEST(Blankcopy, BlanksFollowDisplayWidth) {
  struct Row {
    std::string line;
    std::string blanks;
  };
  const Row rows[] = {
      {"ab\tcd\n", "  \t  "},
      {"ab\ncd", "  "},                            // ends at the first line feed
      {"\x82\xa0x", "   "},                        // a double-byte character is two columns
      {"\v00000004ab cd\n", std::string(9, ' ')},  // double width, except for spaces
      {"\v00000004\x82\xa0\v00000000b\n", std::string(5, ' ')},
      {"\v000400C0a", " "},  // only the low half counts
      {"a\x82", "  "},       // a lead byte at the end stands alone
      {"\v0000", ""},        // a cut escape ends the line
      {"\v00000004" + std::string(600, 'w'), std::string(1024, ' ')},  // cut at the room
  };
  for (const Row& row : rows) {
    char line[wem::kLineSize];
    std::snprintf(line, sizeof line, "%s", row.line.c_str());
    wem::blankcopy(line);
    EXPECT_EQ(row.blanks, line) << row.line;
  }
}

}  // namespace
