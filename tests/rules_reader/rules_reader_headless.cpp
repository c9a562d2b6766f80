// SPDX-License-Identifier: MIT
// The rules reader on the file system, without Qt: built in every
// configuration, the Windows one included, where it runs under Wine and
// covers the wide-path reading (a Japanese folder name, a file that an
// editor holds open, the program's own folder). Returns non-zero when any
// check fails.
#include "forms/ExecutableFolder.h"
#include "rules_reader/RulesReader.h"
#include "rules_reader/Unicode.h"
#include "tests/support/Check.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using support::expect;

// "#A", an empty line and "x", then a heading in code page 932: 「遊び方」.
constexpr std::string_view kRules = "preamble\r\n#A\r\n\r\nx\r\n#\x97\x56\x82\xd1\x95\xfb\r\nbody";
constexpr std::u16string_view kMissingTitle = u" ルールファイル「Vorbix12-HLP.TXT」を読み込めませんでした";

void write(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A scratch folder that is the working directory while it lives.
class ScratchWorkDir {
public:
    explicit ScratchWorkDir(const fs::path& leaf)
    {
        std::random_device random;
        root_ = fs::temp_directory_path() / ("vorbix-rules-" + std::to_string(random()));
        path_ = root_ / leaf;
        fs::create_directories(path_);
        previous_ = fs::current_path();
        fs::current_path(path_);
    }
    ScratchWorkDir(const ScratchWorkDir&) = delete;
    ScratchWorkDir& operator=(const ScratchWorkDir&) = delete;
    ~ScratchWorkDir()
    {
        std::error_code ec;
        fs::current_path(previous_, ec);
        fs::remove_all(root_, ec);
    }
    const fs::path& path() const { return path_; }
    const fs::path& root() const { return root_; }

private:
    fs::path root_, path_, previous_;
};

std::u16string u16(const fs::path& path)
{
    const std::u8string utf8 = path.u8string();
    std::u16string out;
    // The paths here are ASCII and Japanese: all in the Basic Multilingual Plane.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(b);
            i += 1;
        } else if (b < 0xE0) {
            out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F)));
            i += 2;
        } else {
            out.push_back(static_cast<char16_t>(((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F)));
            i += 3;
        }
    }
    return out;
}

bool readTheSample(const rules::SectionTable& table)
{
    return table.SectionCount == 2 && table.SectionTitle[1] == u" A" && table.SectionText[1] == u" A\r\n\r\nx"
        && table.SectionTitle[2] == u" 遊び方" && table.SectionText[2] == u" 遊び方\r\nbody";
}

bool contains(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

// The file in the working directory, under a Japanese folder name.
void readsFromAJapaneseWorkingDirectory()
{
    const ScratchWorkDir dir(u8"ユーザー\u3000ルール");
    write(dir.path() / rules::RulesFileName, kRules);
    rules::SectionTable table;
    rules::ReadRulesFile(table);
    expect(readTheSample(table));
}

struct PlaceCase {
    const char* name;
    bool inWorkDir;      // a file in the working directory
    bool folderInWorkDir; // a folder of the file's name there instead
    bool inDataFolder;   // the program's copy
    bool readsTheSample;
    std::u16string_view reason; // when it does not
    int places;                 // how many places the message names
};

// Working directory first; the copy only when nothing of that name is there.
void looksInTheWorkingDirectoryThenTheDataFolder()
{
    const PlaceCase cases[] = {
        {"working directory only", true, false, false, true, u"", 0},
        {"data folder only", false, false, true, true, u"", 0},
        {"both: the working directory wins", true, false, true, true, u"", 0},
        {"neither", false, false, false, false, u"理由：ファイルが見つかりません。", 2},
        {"a folder in the working directory hides the copy", false, true, true, false,
         u"理由：同じ名前のフォルダーがあり、ファイルではありません。", 1},
    };
    for (const PlaceCase& c : cases) {
        const ScratchWorkDir dir(u8"作業");
        const fs::path data = dir.root() / u8"プログラム";
        fs::create_directories(data);
        if (c.inWorkDir)
            write(dir.path() / rules::RulesFileName, kRules);
        if (c.folderInWorkDir)
            fs::create_directory(dir.path() / rules::RulesFileName);
        if (c.inDataFolder)
            write(data / rules::RulesFileName, c.inWorkDir ? "#copy" : kRules);
        rules::SectionTable table;
        rules::ReadRulesFile(table, rules::RulesFileName, data);
        const bool ok = c.readsTheSample ? readTheSample(table)
            : table.SectionCount == 1 && table.SectionTitle[1] == kMissingTitle
                && contains(table.SectionText[1], c.reason)
                && contains(table.SectionText[1], u"場所：\u2066" + u16(dir.path() / rules::RulesFileName))
                && contains(table.SectionText[1], u16(data / rules::RulesFileName)) == (c.places == 2);
        if (!ok)
            std::fprintf(stderr, "case: %s\n", c.name);
        expect(ok);
    }
}

void refusesAFileOverTheLimit()
{
    const ScratchWorkDir dir(u8"大きい");
    write(dir.path() / rules::RulesFileName, std::string(rules::MaxRulesFileBytes + 1, '#'));
    rules::SectionTable table;
    rules::ReadRulesFile(table);
    expect(table.SectionTitle[1] == kMissingTitle);
    expect(contains(table.SectionText[1], u"理由：ファイルが大きすぎます（8 MiB、8,388,608 バイトまで）。"));

    // At the limit it is read: a million headings, of which ten are sections.
    std::string lines;
    for (std::size_t i = 0; i < rules::MaxRulesFileBytes / 2; ++i)
        lines += "#\n";
    write(dir.path() / rules::RulesFileName, lines);
    rules::ReadRulesFile(table);
    expect(table.SectionCount == 10);
    expect(table.SectionTitle[1] == u" ");
}

// A right-to-left override in a folder name is shown as an escape.
void showsBidiControlsInPathsAsEscapes()
{
    const ScratchWorkDir dir(u8"abc\u202Etxt.exe");
    rules::SectionTable table;
    rules::ReadRulesFile(table);
    expect(contains(table.SectionText[1], u"abc<U+202E>txt.exe"));
    expect(!contains(table.SectionText[1], u"\u202E"));
}

#ifdef _WIN32
// An editor that keeps the file open for writing does not stop the reading.
void readsAFileThatAnEditorHoldsOpen()
{
    const ScratchWorkDir dir(u8"編集中");
    const fs::path file = dir.path() / rules::RulesFileName;
    write(file, kRules);
    HANDLE editor = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    expect(editor != INVALID_HANDLE_VALUE);
    rules::SectionTable table;
    rules::ReadRulesFile(table);
    expect(readTheSample(table));
    ::CloseHandle(editor);
}

// A file that another program holds open without sharing it for reading is
// said to be open in another program, not just "cannot be opened".
void saysAnotherProgramHasTheFileOpen()
{
    const ScratchWorkDir dir(u8"使用中");
    const fs::path file = dir.path() / rules::RulesFileName;
    write(file, kRules);
    HANDLE other = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    expect(other != INVALID_HANDLE_VALUE);
    rules::SectionTable table;
    rules::ReadRulesFile(table);
    expect(table.SectionCount == 1);
    expect(contains(table.SectionText[1], u"理由：ほかのプログラムがファイルを開いています。"));
    ::CloseHandle(other);
    rules::ReadRulesFile(table);
    expect(readTheSample(table));
}

// Paths as Windows takes them at any length.
void extendsPaths()
{
    const struct {
        const wchar_t* given;
        const wchar_t* extended;
    } cases[] = {
        {L"C:\\Users\\a\\Vorbix12-HLP.TXT", L"\\\\?\\C:\\Users\\a\\Vorbix12-HLP.TXT"},
        {L"C:/Users/a/../b/./x.txt", L"\\\\?\\C:\\Users\\b\\x.txt"},
        {L"\\\\server\\share\\ルール\\x.txt", L"\\\\?\\UNC\\server\\share\\ルール\\x.txt"},
        {L"\\\\?\\C:\\already", L"\\\\?\\C:\\already"},
        {L"\\\\.\\NUL", L"\\\\.\\NUL"},
    };
    for (const auto& c : cases) {
        const bool same = rules::extendedPath(c.given).native() == c.extended;
        if (!same)
            std::fprintf(stderr, "extendedPath: another form\n");
        expect(same);
    }
}

// A rules file in a folder whose path is longer than MAX_PATH (260).
void readsInADeepFolder()
{
    const ScratchWorkDir dir(u8"深い");
    std::wstring deep = rules::extendedPath(dir.path()).native();
    for (int i = 0; i < 12; ++i) {
        deep += L"\\" + std::wstring(30, static_cast<wchar_t>(L'a' + i));
        expect(::CreateDirectoryW(deep.c_str(), nullptr) != 0);
    }
    const std::wstring file = deep + L"\\" + fs::path(rules::RulesFileName).native();
    HANDLE out = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    expect(out != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(out, kRules.data(), static_cast<DWORD>(kRules.size()), &written, nullptr);
    ::CloseHandle(out);
    const fs::path plain = fs::path(file.substr(4)); // without \\?\: as the program is given it
    expect(plain.native().size() > 400);
    rules::SectionTable table;
    rules::ReadRulesFile(table, plain);
    expect(readTheSample(table));
    // Cleared through the long form too.
    std::error_code ec;
    fs::remove_all(fs::path(rules::extendedPath(dir.root())), ec);
}

// A folder name of a right-to-left script is isolated between "\\" as
// between "/".
void isolatesRightToLeftNamesAtBackslashes()
{
    std::u16string out;
    rules::appendShownPlace(reinterpret_cast<const char*>(u8"C:\\שלום\\עולם/x\\Vorbix12-HLP.TXT"), out);
    expect(out == u"\u2066C:\\\u2068שלום\u2069\\\u2068עולם\u2069/x\\Vorbix12-HLP.TXT\u2069");
}

// The data folder of the Windows build is the program's own folder.
void findsTheProgramsOwnFolder(const wchar_t* argv0)
{
    const fs::path folder = forms::executableFolder();
    expect(!folder.empty() && folder.is_absolute());
    expect(fs::exists(folder / fs::path(argv0).filename().replace_extension(".exe")));
    expect(rules::dataFolderOf(folder) == folder);
}

// A device in the file's place is refused, never read.
void refusesADevice()
{
    rules::SectionTable table;
    rules::ReadRulesFile(table, L"\\\\.\\NUL");
    expect(table.SectionCount == 1);
    expect(contains(table.SectionText[1], u"理由："));
    expect(!contains(table.SectionText[1], u"理由：ファイルが見つかりません。"));
}
#endif

} // namespace

#ifdef _WIN32
int wmain(int, wchar_t** argv)
#else
int main()
#endif
{
    readsFromAJapaneseWorkingDirectory();
    looksInTheWorkingDirectoryThenTheDataFolder();
    refusesAFileOverTheLimit();
    showsBidiControlsInPathsAsEscapes();
#ifdef _WIN32
    readsAFileThatAnEditorHoldsOpen();
    saysAnotherProgramHasTheFileOpen();
    extendsPaths();
    readsInADeepFolder();
    isolatesRightToLeftNamesAtBackslashes();
    findsTheProgramsOwnFolder(argv[0]);
    refusesADevice();
#endif
    return support::exitStatus("rules_reader_headless");
}
