#include "protect/device_names.h"

#include <gtest/gtest.h>

namespace {

TEST(IsReservedDeviceName, Names) {
    const struct {
        const char* path;
        bool reserved;
    } cases[] = {
        // Each device, bare and as the last name of a path.
        {"CON", true},
        {"PRN", true},
        {"AUX", true},
        {"NUL", true},
        {"COM1", true},
        {"COM9", true},
        {"LPT1", true},
        {"LPT9", true},
        {R"(C:\Docs\con)", true},
        {"/tmp/out/nul", true},
        {"C:nul", true},
        {R"(\\server\share\aux)", true},
        // Any letter case, any extension, dots and spaces after the name.
        {R"(C:\Docs\CON.pdf)", true},
        {R"(C:\Docs\Con.PDF)", true},
        {"nul.tar.gz", true},
        {"com3.pdf", true},
        {"Lpt7.x", true},
        {"CON.", true},
        {"NUL...", true},
        {"AUX   ", true},
        {"PRN . .", true},
        {"con .pdf", true},
        {"NUL:", true},
        {R"(C:\Docs\con.pdf\)", false},
        // The consoles, and the superscript digits Windows takes for 1, 2 and 3.
        {"CONIN$", true},
        {"conout$.pdf", true},
        {R"(C:\Docs\Conin$ .x)", true},
        {"COM\xC2\xB9", true},
        {"com\xC2\xB2.pdf", true},
        {"LPT\xC2\xB3", true},
        {"lpt\xC2\xB9 .pdf", true},
        {"CONIN", false},
        {"CONOUT", false},
        {"CONERR$", false},
        {"CONIN$$", false},
        {"COM\xC2\xB4", false},
        {"COM\xE2\x81\xB4", false},
        {"LPT\xC2\xB9\xC2\xB9", false},
        {"COM\xC2", false},
        // Not devices: other numbers, longer or shorter names, the name in a folder only.
        {"COM0", false},
        {"LPT0", false},
        {"COM10", false},
        {"COM", false},
        {"LPT", false},
        {"CONSOLE.pdf", false},
        {"icon.pdf", false},
        {"NULL", false},
        {"CO.pdf", false},
        {" CON.pdf", false},
        {"_CON.pdf", false},
        {"CON-report.pdf", false},
        {R"(C:\CON\report.pdf)", false},
        {"/dev/nul/x.pdf", false},
        {"", false},
        {".", false},
        {R"(C:\)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsReservedDeviceName(c.path), c.reserved) << "[" << c.path << "]";
}

}  // namespace
