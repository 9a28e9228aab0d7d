#include "protect/system_path.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(ExtendedLengthPath, Examples) {
    const std::wstring deep = std::wstring(100, L'd') + L"\\" + std::wstring(100, L'e') + L"\\" +
                              std::wstring(60, L'f');
    struct Case {
        std::wstring full, expected;
    };
    const Case cases[] = {
        {L"C:\\Docs\\report.pdf", L"C:\\Docs\\report.pdf"},
        {L"C:\\" + deep + L"\\report.pdf", L"\\\\?\\C:\\" + deep + L"\\report.pdf"},
        {L"z:/" + deep + L"/report.pdf", L"\\\\?\\z:\\" + deep + L"\\report.pdf"},
        {L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
        // Extended already, a device, not a full path: as they are.
        {L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
        {L"\\\\?\\UNC\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
        {L"\\\\.\\pipe\\" + deep, L"\\\\.\\pipe\\" + deep},
        {deep + L"\\report.pdf", deep + L"\\report.pdf"},
        {L"\\" + deep + L"\\report.pdf", L"\\" + deep + L"\\report.pdf"},
        // 247 characters fit a folder's plain path; 248 do not.
        {L"C:\\" + std::wstring(244, L'x'), L"C:\\" + std::wstring(244, L'x')},
        {L"C:\\" + std::wstring(245, L'x'), L"\\\\?\\C:\\" + std::wstring(245, L'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtendedLengthPath(c.full), c.expected) << "full path [" << Narrow(c.full) << "]";
    }
}

// Relative paths start at the current folder; "." and ".." go by their text.
TEST(FullPath, Examples) {
    const fs::path here = fs::current_path();
#ifdef _WIN32
    const std::string root = "C:\\", s = "\\";
#else
    const std::string root = "/", s = "/";
#endif
    struct Case {
        std::string path, expected;
    };
    const Case cases[] = {
        {"report.pdf", (here / "report.pdf").u8string()},
        {"sub" + s + ".." + s + "report.pdf", (here / "report.pdf").u8string()},
        {"." + s + "sub" + s + "report.pdf", (here / "sub" / "report.pdf").u8string()},
        {root + "a" + s + "." + s + "b" + s + ".." + s + "report.pdf", root + "a" + s + "report.pdf"},
        {root + "a" + s + "report.pdf", root + "a" + s + "report.pdf"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FullPath(c.path), c.expected) << "path [" << c.path << "]";
    }
}

#ifdef _WIN32
// Relative paths start at the current folder and "." and ".." are resolved
// before the form is chosen; short paths keep the user's text.
TEST(SystemPath, LongPathsBecomeFullAndExtended) {
    const fs::path here = fs::current_path();
    if (here.u8string().size() > 200) GTEST_SKIP() << "the current folder is itself too long for the short cases";
    const std::string name(300, 'n');
    EXPECT_EQ(SystemPath("sub\\..\\" + name), "\\\\?\\" + (here / name).u8string());
    EXPECT_EQ(SystemPath((here / name).u8string()), "\\\\?\\" + (here / name).u8string());
    EXPECT_EQ(SystemPath("report.pdf"), "report.pdf");
    EXPECT_EQ(SystemPath("..\\report.pdf"), "..\\report.pdf");
    const std::string extended = "\\\\?\\C:\\" + name;
    EXPECT_EQ(SystemPath(extended), extended);
    // A text past the limit whose full form is short becomes that full form.
    std::string detour;
    for (int i = 0; i < 60; ++i) detour += "a\\..\\";
    EXPECT_EQ(SystemPath(detour + "report.pdf"), (here / "report.pdf").u8string());
}
#else
TEST(SystemPath, AsGivenOnPosix) {
    const std::string path = "a/../" + std::string(300, 'n');
    EXPECT_EQ(SystemPath(path), path);
}
#endif

}  // namespace
