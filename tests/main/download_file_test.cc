// The download's file: what is left of a server's file name, and how a file of that name is
// created without ever overwriting or leaving the folder.
#include "main/download_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace veltrano {
namespace {

using test::TempFolder;

// One server-suggested name and the single name the sanitizer may make of it.
struct NameCase {
  std::string suggested;
  std::string expected;
};

// Both kinds of slash separate folders, so "C:\\Windows\\win.ini" leaves "win.ini". Leading dots
// and trailing dots and spaces are dropped, and a name with nothing left becomes "download". A
// Windows device name gets an underscore in front when the part before the first dot matches in
// any case, even with a space after it, as in "nul .txt"; "COM10" and "console" are no device
// names and stay.
TEST(SafeFileName, KeepsAPlainFileNameOnly) {
  // A forbidden character costs one underscore however many bytes it has: the two-byte "\xc2\x85"
  // gives "_". Bytes that are not valid UTF-8 are replaced one by one, so the three of
  // "\xed\xa0\x80" give "___". The case with a NUL inside passes its length, 7, because a plain
  // literal would end at the NUL.
  const std::vector<NameCase> cases = {
      {"report.pdf", "report.pdf"},
      {"报告 2026.xlsx", "报告 2026.xlsx"},
      {"../../.ssh/authorized_keys", "authorized_keys"},
      {"C:\\Windows\\win.ini", "win.ini"},
      {"/etc/passwd", "passwd"},
      {"folder/", "download"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {"  . ", "download"},
      {".bashrc", "bashrc"},
      {"...hidden.txt", "hidden.txt"},
      {"name.txt. . ", "name.txt"},
      {"CON", "_CON"},
      {"con.txt", "_con.txt"},
      {"Lpt1.tar.gz", "_Lpt1.tar.gz"},
      {"nul .txt", "_nul .txt"},
      {"COM10.txt", "COM10.txt"},
      {"console.txt", "console.txt"},
      {"a<b>c:d\"e|f?g*h", "a_b_c_d_e_f_g_h"},
      {std::string("a\0b\tc\x7f"
                   "d",
                   7),
       "a_b_c_d"},
      {"\xc2\x85line.txt", "_line.txt"},  // C1 control
      {"invoice\xe2\x80\xae"
       "fdp.exe",
       "invoice_fdp.exe"},              // right-to-left override
      {"\xff\xfe.txt", "__.txt"},       // not UTF-8
      {"\xc0\xaf.txt", "__.txt"},       // overlong '/'
      {"\xed\xa0\x80.txt", "___.txt"},  // a surrogate
      {"cut\xe6\x96", "cut__"},         // truncated sequence
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.suggested);
    EXPECT_EQ(safe_file_name(c.suggested), c.expected);
  }
}

TEST(SafeFileName, LongNameIsCutOnACharacterAndKeepsItsExtension) {
  // 100 characters of 3 bytes and ".pdf" make 304 bytes, well over the 200 allowed. Beside the
  // extension 196 bytes are left, which 65 whole characters fill up to 195, so a name of 199 bytes
  // is the longest that fits.
  std::string long_name;
  for (int i = 0; i < 100; ++i) long_name += "文";  // 3 bytes each
  const std::string name = safe_file_name(long_name + ".pdf");
  EXPECT_LE(name.size(), 200u);
  // The lower bound catches a cut that throws away far more than the limit asks for.
  EXPECT_GE(name.size(), 190u);
  EXPECT_TRUE(name.ends_with("文.pdf")) << name;
  // Cut, the name must still be what the sanitizer lets through unchanged.
  EXPECT_EQ(safe_file_name(name), name);
}

// Number 0 stands for the name as it is. From 1 on the number goes before the last dot only, so
// "archive.tar.gz" keeps just ".gz" behind it, and a name without a dot gets the number at its
// end.
TEST(NumberedFileName, NumberGoesBeforeTheExtension) {
  EXPECT_EQ(numbered_file_name("report.pdf", 0), "report.pdf");
  EXPECT_EQ(numbered_file_name("report.pdf", 1), "report (1).pdf");
  EXPECT_EQ(numbered_file_name("archive.tar.gz", 12), "archive.tar (12).gz");
  EXPECT_EQ(numbered_file_name("README", 2), "README (2)");
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string, not as an error.
std::string read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ReserveDownloadFile, NeverOverwritesAndTakesTheFirstFreeNumber) {
  const TempFolder temp;
  // Two levels are missing, so a success also shows that the parent folders are created.
  const std::filesystem::path folder = temp.path() / "Downloads" / "nested";  // missing yet
  const auto first = reserve_download_file(folder, "report.pdf");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, folder / "report.pdf");
  EXPECT_TRUE(std::filesystem::is_regular_file(*first));
  EXPECT_EQ(std::filesystem::file_size(*first), 0u);
  // The content makes an overwrite visible: the last check of this test would read an empty or
  // changed file.
  std::ofstream(*first) << "first download";

  std::filesystem::create_directory(folder / "report (1).pdf");  // any kind of entry takes a name
  const auto second = reserve_download_file(folder, "report.pdf");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, folder / "report (2).pdf");
  EXPECT_EQ(read(*first), "first download");
}

TEST(ReserveDownloadFile, UnicodeNameIsTheFileName) {
  const TempFolder temp;
  const auto file = reserve_download_file(temp.path(), "报告.pdf");
  ASSERT_TRUE(file);
  // The name must come back from the path as the same text, also where paths hold wide characters,
  // as on Windows.
  EXPECT_EQ(file_name_text(*file), "报告.pdf");
}

#ifndef _WIN32
// A link planted under the name is not followed: its target stays untouched.
TEST(ReserveDownloadFile, DoesNotFollowALinkInTheWay) {
  const TempFolder temp;
  // The target is never created, so the link dangles. An existence check that follows links would
  // call "report.pdf" free, and a create that follows them would make the target; the last check
  // would then find it.
  const std::filesystem::path target = temp.path() / "elsewhere";
  std::filesystem::create_symlink(target, temp.path() / "report.pdf");
  const auto file = reserve_download_file(temp.path(), "report.pdf");
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, temp.path() / "report (1).pdf");
  EXPECT_FALSE(std::filesystem::exists(target));
}
#endif

TEST(ReserveDownloadFile, FolderThatCannotBeUsedGivesNothing) {
  const TempFolder temp;
  std::ofstream(temp.path() / "a file") << "x";
  // Three unusable folders: one that is itself a file, one below a file, and a relative path. The
  // relative one must be turned down before anything is created in the working directory.
  EXPECT_FALSE(reserve_download_file(temp.path() / "a file", "report.pdf"));
  EXPECT_FALSE(reserve_download_file(temp.path() / "a file" / "below", "report.pdf"));
  EXPECT_FALSE(reserve_download_file("relative/Downloads", "report.pdf"));
  EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST(ReserveDownloadFile, EveryNumberTakenGivesNothing) {
  const TempFolder temp;
  // Fills all 1000 names from "a.txt" to "a (999).txt" with empty files; each temporary stream
  // creates its file and closes it at once. The reservation then has to give up and not go on to
  // 1000.
  for (int number = 0; number <= 999; ++number) {
    std::ofstream(temp.path() / numbered_file_name("a.txt", number));
  }
  EXPECT_FALSE(reserve_download_file(temp.path(), "a.txt"));
}

TEST(ReserveDownloadFileRace, ConcurrentReservationsGetDistinctFiles) {
  const TempFolder temp;
  constexpr int kThreads = 8;
  // Sized before the threads start: each thread writes only its own slot and the slots are read
  // after the joins, so no lock is needed.
  std::vector<std::optional<std::filesystem::path>> files(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] { files[i] = reserve_download_file(temp.path(), "same.bin"); });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::filesystem::path> distinct;
  for (const auto& file : files) {
    ASSERT_TRUE(file);
    distinct.insert(*file);
  }
  // The set merges equal paths, so two threads that were given the same file would leave fewer
  // than 8 entries. Looking for a free name and creating it in separate steps could end that way.
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads));
}

}  // namespace
}  // namespace veltrano
