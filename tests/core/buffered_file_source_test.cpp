// The job's file input against the PDF library's own: the same calls on the
// same file must give the same answers, at every window size.
#include "protect/buffered_file_source.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/FileInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "tests/support/pdf_fixtures.h"

namespace {

// Lines ended every way a PDF may end them, runs of end-of-line bytes, and a
// long line without one.
std::string Content() {
    std::string text;
    const char* const ends[] = {"\n", "\r\n", "\r", "\n\n\r", "\r\r\n\n"};
    for (int line = 0; line < 120; ++line) {
        text += "line " + std::to_string(line) + std::string(static_cast<size_t>(line % 23), 'x');
        text += ends[line % 5];
    }
    text += std::string(700, 'y');
    text += "\nend";
    return text;
}

// What one call did: its result, or the exception it threw.
template <typename Call>
std::string Outcome(Call call) {
    try {
        return call();
    } catch (const std::exception& e) {
        return std::string("threw: ") + e.what();
    }
}

// Both inputs, driven by the same seeded sequence of calls; after each call
// they must agree on its result, the position and the last read's offset.
class SameAnswers : public ::testing::TestWithParam<size_t> {};

TEST_P(SameAnswers, AsTheLibrarysFileInput) {
    fixtures::TempFolder folder;
    const std::string path = (folder / "lines.txt").u8string();
    const std::string content = Content();
    fixtures::WriteBytes(path, content);
    const int size = static_cast<int>(content.size());

    FileInputSource theirs(path.c_str());
    BufferedFileSource ours(path, GetParam());
    EXPECT_EQ(ours.getName(), theirs.getName());

    std::mt19937 random(1234);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    bool justRead = false;  // the library gives back only a byte it has just read
    for (int step = 0; step < 3000; ++step) {
        const int op = pick(9);
        const int a = pick(size + 40), b = pick(3000), c = pick(2);
        std::function<std::string(InputSource&)> call;
        switch (op) {
            case 0:
                call = [&](InputSource& s) {
                    s.seek(a, SEEK_SET);
                    return std::string();
                };
                break;
            case 1:
                call = [&](InputSource& s) {
                    s.seek(a % 60 - 30, SEEK_CUR);
                    return std::string();
                };
                break;
            case 2:
                call = [&](InputSource& s) {
                    s.seek(-(a % 100), SEEK_END);
                    return std::string();
                };
                break;
            case 3:
                call = [&](InputSource& s) {
                    std::string bytes(static_cast<size_t>(c ? b : b % 40), '\0');
                    bytes.resize(s.read(&bytes[0], bytes.size()));
                    return bytes;
                };
                break;
            case 4:
                call = [&](InputSource& s) { return std::to_string(s.findAndSkipNextEOL()); };
                break;
            case 5:
                call = [&](InputSource& s) {
                    if (justRead) {
                        s.seek(-1, SEEK_CUR);
                        char byte = 0;
                        s.read(&byte, 1);
                        s.unreadCh(byte);
                    }
                    return std::string();
                };
                break;
            case 6:
                call = [&](InputSource& s) { return s.readLine(50); };
                break;
            case 7:
                call = [&](InputSource& s) {
                    std::string seen = std::to_string(s.fastTell()) + ":";
                    char byte = 0;
                    for (int i = b % 300; i > 0 && s.fastRead(byte); --i) seen += byte;
                    s.fastUnread(c == 1);
                    return seen;
                };
                break;
            default:
                call = [&](InputSource& s) {
                    s.rewind();
                    return std::string();
                };
                break;
        }
        const std::string expected = Outcome([&] { return call(theirs); });
        ASSERT_EQ(Outcome([&] { return call(ours); }), expected) << "step " << step << ", call " << op;
        if (expected.rfind("threw", 0) == 0) {
            // A failed seek leaves the C stream's position undefined (the
            // Windows C library moves it); both start again from the top.
            theirs.seek(0, SEEK_SET);
            ours.seek(0, SEEK_SET);
        }
        ASSERT_EQ(ours.tell(), theirs.tell()) << "step " << step << ", call " << op;
        ASSERT_EQ(ours.getLastOffset(), theirs.getLastOffset()) << "step " << step << ", call " << op;
        justRead = op == 3 && !expected.empty() && expected.rfind("threw", 0) != 0;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, SameAnswers, ::testing::Values(1, 7, 64, 4096, 128 * 1024));

TEST(BufferedFileSource, FailsAsTheLibrarysFileInput) {
    fixtures::TempFolder folder;
    const std::string missing = (folder / "missing.pdf").u8string();
    std::string theirs, ours;
    try {
        FileInputSource source(missing.c_str());
    } catch (const std::exception& e) {
        theirs = e.what();
    }
    try {
        BufferedFileSource source(missing);
    } catch (const std::exception& e) {
        ours = e.what();
    }
    EXPECT_FALSE(theirs.empty());
    EXPECT_EQ(ours, theirs);

    const std::string path = (folder / "small.txt").u8string();
    fixtures::WriteBytes(path, "0123456789");
    BufferedFileSource source(path);
    source.seek(4, SEEK_SET);
    EXPECT_THROW(source.seek(-5, SEEK_CUR), std::runtime_error);
    EXPECT_THROW(source.seek(-11, SEEK_END), std::runtime_error);
    EXPECT_EQ(source.tell(), 4);
}

// A whole PDF read through either input is written out byte for byte the same.
TEST(BufferedFileSource, TheLibraryReadsTheSamePdf) {
    fixtures::TempFolder folder;
    const std::string path = (folder / "source.pdf").u8string();
    fixtures::WritePlainPdf(path, 40);
    auto written = [](QPDF& pdf) {
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setStaticID(true);
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    };
    QPDF theirs;
    theirs.processFile(path.c_str());
    QPDF ours;
    ours.processInputSource(std::make_shared<BufferedFileSource>(path, 64));
    EXPECT_EQ(written(ours), written(theirs));
}

}  // namespace
