// VexloSoft tests — the file writer on Windows: devices written in place, read-only files
// refused, UTF-8 names kept, files replaced whole with nothing left beside them; the default
// archive's path in Windows's separators.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "device/AtomicFile.h"
#include "device/PlatformFile.h"
#include "gtest/gtest.h"
#include "store/ArchiveUri.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own under the temp directory, where it calls WriteFileAtomically
// and then checks the result, the error text or the bytes on disk. Most tests also count the
// folder's entries, so a temporary file left behind shows as a wrong count. Paths travel as UTF-8
// strings and become fs::path only at the file system calls.
class WindowsFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            fs::temp_directory_path() / ("vexlo-windows-" + std::to_string(std::random_device()()));
        fs::create_directories(m_dir);
    }
    // Windows will not delete a read-only file, and one test leaves such a file, so attributes are
    // reset before the folder is removed. The error code keeps a failed removal from throwing.
    void TearDown() override {
        for (const auto& entry : fs::directory_iterator(m_dir))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // u8path and u8string keep the name in UTF-8 both ways; a path built from a plain narrow
    // string would be read in the active code page.
    std::string Path(const std::string& strName) const {
        return (m_dir / fs::u8path(strName)).u8string();
    }
    // Binary mode matters: text mode would turn \r\n into \n and stop at ^Z, hiding the very
    // changes the tests look for.
    static std::string Read(const std::string& strPath) {
        std::ifstream in(fs::u8path(strPath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), {}));
    }
    fs::path m_dir;
};

TEST_F(WindowsFile, ReplacesAnEarlierFileWholeAndKeepsEveryByte) {
    const std::string strPath = Path("out.csv");
    { std::ofstream(fs::u8path(strPath), std::ios::binary) << std::string(100000, 'x'); }
    const std::string strNew = "a,b\r\nc\n\x1a\n";  // no newline translation, ^Z kept
    std::string strError;
    // The new text is 9 bytes against 100000 before, so any tail of the old file would fail the
    // comparison.
    ASSERT_TRUE(WriteFileAtomically(strPath, strNew, strError)) << strError;
    EXPECT_EQ(Read(strPath), strNew);
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file may stay behind";
}

TEST_F(WindowsFile, AReadOnlyFileIsRefusedAndKept) {
    const std::string strPath = Path("kept.csv");
    { std::ofstream(fs::u8path(strPath)) << "earlier"; }
    ASSERT_TRUE(SetFileAttributesW(fs::u8path(strPath).c_str(), FILE_ATTRIBUTE_READONLY));
    std::string strError;
    EXPECT_FALSE(WriteFileAtomically(strPath, std::string("new"), strError));
    EXPECT_NE(strError.find("cannot replace"), std::string::npos) << strError;
    EXPECT_EQ(Read(strPath), "earlier");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(WindowsFile, TheNullDeviceIsWrittenInPlace) {
    std::string strError;
    EXPECT_TRUE(WriteFileAtomically("NUL", std::string("bytes"), strError)) << strError;
    EXPECT_FALSE(fs::exists(fs::current_path() / "NUL.csv"));
}

TEST_F(WindowsFile, NonAsciiNamesAreKeptAsGiven) {
    // A \x escape takes in every hex digit that follows; here each ends at a letter beyond f, a
    // space, a dot or another backslash.
    const std::string strName =
        "\xce\xa9mega \xe2\x80\x93 r\xc3\xa9sum\xc3\xa9.csv";  // Ωmega – résumé
    std::string strError;
    ASSERT_TRUE(WriteFileAtomically(Path(strName), std::string("x"), strError)) << strError;
    ASSERT_EQ(FilesInFolder(), 1u);
    // The count asserted above ensures there is an entry to dereference, and that it is the
    // written file.
    EXPECT_EQ(fs::directory_iterator(m_dir)->path().filename().u8string(), strName);
    std::FILE* pFile = OpenFile(Path(strName), "rb");
    ASSERT_NE(pFile, nullptr);
    std::fclose(pFile);
}

TEST_F(WindowsFile, FoldersAndMissingFoldersAreRefused) {
    std::string strError;
    EXPECT_FALSE(WriteFileAtomically(m_dir.u8string(), std::string("x"), strError));
    EXPECT_NE(strError.find("is a folder"), std::string::npos) << strError;
    EXPECT_FALSE(WriteFileAtomically(Path("no\\such\\folder\\x.csv"), std::string("x"), strError));
    EXPECT_NE(strError.find("cannot write"), std::string::npos) << strError;
    EXPECT_EQ(FilesInFolder(), 0u);
}

}  // namespace

// The default archive is named in Windows's own separators, as every event and URI then shows it.
TEST(WindowsArchivePath, TheDefaultArchiveIsAWindowsPath) {
    const char* pszBefore = std::getenv("LOCALAPPDATA");
    // Copied at once, because changing the environment may invalidate the pointer from getenv.
    const std::string strBefore = pszBefore != nullptr ? pszBefore : "";
    _putenv_s("LOCALAPPDATA", "C:\\Users\\op\\AppData\\Local");
    const std::string strPath = DefaultArchivePath();
    // An empty value removes the variable on Windows, so one that was unset before is unset again.
    _putenv_s("LOCALAPPDATA", strBefore.c_str());
    EXPECT_EQ(strPath, "C:\\Users\\op\\AppData\\Local\\VexloSoft\\archive.sqlite");
}
