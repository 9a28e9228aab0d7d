/*
 * Checks the PowerShell text that registers and removes a context menu package, and the rule for
 * registering at start. Texts are first quoted as PowerShell literals, then built into a script,
 * and the script is turned into arguments with the whole command in base64. DecodedScript reverses
 * that last step, so that a script can be compared with what went in.
 */
#include "desktop/context_menu_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What PowerShell reads from -EncodedCommand: base64 of UTF-16LE.
std::string DecodedScript(const std::string& arguments) {
    // The flag must be in the arguments, and everything after it is taken as base64, so it has to
    // be the last option.
    const std::string flag = "-EncodedCommand ";
    const std::string encoded = arguments.substr(arguments.find(flag) + flag.size());
    static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    // The low bits of value not yet written out number bits. For "YQA=" the digits are 24, 16 and
    // 0: after two of them value is 1552 with 12 bits, and 1552 >> 4 gives 97, the byte of "a";
    // the third completes a zero byte. The 2 bits left over are dropped.
    unsigned bits = 0, value = 0;
    for (char c : encoded) {
        if (c == '=') break;
        value = (value << 6) | static_cast<unsigned>(kDigits.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((value >> bits) & 0xFF));
        }
    }
    std::u16string units;
    // The low byte comes first. The casts to unsigned char keep a byte of 0x80 or more from
    // becoming negative and filling the upper bits.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    std::string utf8;  // back to UTF-8, for the comparison
    for (std::size_t i = 0; i < units.size(); ++i) {
        uint32_t point = units[i];
        // Two surrogates make one character, and ++i steps over the second. D83D DD12 gives
        // 0x10000 + 0xF400 + 0x112 = 0x1F512, the lock in the folder name below.
        if (point >= 0xD800 && point < 0xDC00 && i + 1 < units.size()) {
            point = 0x10000 + ((point - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        if (point < 0x80) {
            utf8.push_back(static_cast<char>(point));
        } else if (point < 0x800) {
            utf8 += {static_cast<char>(0xC0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3F))};
        } else if (point < 0x10000) {
            utf8 += {static_cast<char>(0xE0 | (point >> 12)), static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (point & 0x3F))};
        } else {
            utf8 += {static_cast<char>(0xF0 | (point >> 18)), static_cast<char>(0x80 | ((point >> 12) & 0x3F)),
                     static_cast<char>(0x80 | ((point >> 6) & 0x3F)), static_cast<char>(0x80 | (point & 0x3F))};
        }
    }
    return utf8;
}

// A quote inside is doubled and the whole is put between single quotes, so a text that begins with
// a quote starts with three. In the rows, strings are split after an escape such as \x98 because a
// following b, c or d would be read as one more hex digit.
TEST(ContextMenuRules, LiteralsKeepEveryQuoteInside) {
    struct Case {
        const char* text;
        const char* literal;
    } cases[] = {
        {R"(C:\Program Files\Sealmoor)", R"('C:\Program Files\Sealmoor')"},
        {"", "''"},
        {R"(C:\Bob's\x)", R"('C:\Bob''s\x')"},
        {"'; Remove-Item C:\\ -Recurse; '", "'''; Remove-Item C:\\ -Recurse; '''"},
        // PowerShell ends a literal at the typographic quotes too.
        {"C:\\a\xE2\x80\x98"
         "b\xE2\x80\x99"
         "c\xE2\x80\x9A"
         "d\xE2\x80\x9B",
         "'C:\\a\xE2\x80\x98\xE2\x80\x98"
         "b\xE2\x80\x99\xE2\x80\x99"
         "c\xE2\x80\x9A\xE2\x80\x9A"
         "d\xE2\x80\x9B\xE2\x80\x9B'"},
        // Double quotes, dollars and backticks mean nothing inside single quotes.
        {"C:\\$(calc)`\"x\"", "'C:\\$(calc)`\"x\"'"},
        // Other characters from the same block stay single.
        {"\xE2\x80\x9C\xE2\x80\x94", "'\xE2\x80\x9C\xE2\x80\x94'"},
    };
    for (const Case& c : cases) EXPECT_EQ(PowerShellLiteral(c.text), c.literal) << c.text;
}

TEST(ContextMenuRules, ScriptsTravelEncoded) {
    // Holds a two-byte letter, a character that needs two UTF-16 units, spaces and quotes, so that
    // quoting and encoding are tried together.
    const std::string folder = "C:\\Tools\\Se\xC3\xA5l \xF0\x9F\x94\x92 'x'";
    const std::string script = RegisterContextMenuScript(folder + "\\SealmoorShell.msix", folder);
    EXPECT_EQ(script,
              "Add-AppxPackage -Path 'C:\\Tools\\Se\xC3\xA5l \xF0\x9F\x94\x92 ''x''\\SealmoorShell.msix'"
              " -ExternalLocation 'C:\\Tools\\Se\xC3\xA5l \xF0\x9F\x94\x92 ''x'''");
    const std::string arguments = PowerShellArguments(script);
    EXPECT_EQ(arguments.rfind("-NoProfile -NonInteractive -ExecutionPolicy Bypass -EncodedCommand ", 0), 0u);
    // No quote character may occur: the arguments need no quoting of their own, whatever the
    // folder is called.
    EXPECT_EQ(arguments.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= -"),
              std::string::npos)
        << arguments;
    EXPECT_EQ(DecodedScript(arguments), script);
    EXPECT_EQ(DecodedScript(PowerShellArguments(RemoveContextMenuScript())),
              "Get-AppxPackage -Name 'Sealmoor.ShellMenu' | Remove-AppxPackage");
    // Over an earlier registration, which may name another folder.
    EXPECT_EQ(RegisterContextMenuScript("D:\\S\\SealmoorShell.msix", "D:\\S", true),
              "Get-AppxPackage -Name 'Sealmoor.ShellMenu' | Remove-AppxPackage; "
              "Add-AppxPackage -Path 'D:\\S\\SealmoorShell.msix' -ExternalLocation 'D:\\S'");
    // "a": one unit, four digits with padding.
    EXPECT_EQ(PowerShellArguments("a").substr(PowerShellArguments("a").rfind(' ') + 1), "YQA=");
}

TEST(ContextMenuRules, RegistersOnceOnWindows11WhenAskedAndSigned) {
    struct Case {
        bool windows11, packageBeside, asked;
        const char* registered;
        bool registers;
    } cases[] = {
        {true, true, true, "", true},
        {true, true, true, "8.0.0.0", true},  // an upgrade registers its own package
        {true, true, true, "9.0.0.0", false},
        {false, true, true, "", false},
        {true, false, true, "", false},  // unsigned: no package
        {true, true, false, "", false},
    };
    for (const Case& c : cases) {
        // The last value is the program's own version. Registering needs all three flags and a
        // registered version that differs from it, where empty means none is registered.
        ContextMenuStart start{c.windows11, c.packageBeside, c.asked, c.registered, "9.0.0.0"};
        EXPECT_EQ(RegistersContextMenuAtStart(start), c.registers)
            << c.windows11 << c.packageBeside << c.asked << c.registered;
    }
}

}  // namespace
