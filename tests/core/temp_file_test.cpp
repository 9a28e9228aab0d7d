// The temporary file a job writes and places: a target is claimed only
// while it is free, and the files of dead runs go while live ones stay.
#include "protect/platform_files.h"

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "protect/file_output.h"
#include "tests/support/pdf_fixtures.h"

namespace {

// A finished temporary file for `target` holding `text`.
void WriteFinished(SiblingTempFile& file, const std::filesystem::path& target, const std::string& text) {
    std::string error;
    ASSERT_TRUE(file.Create(target.u8string(), error)) << error;
    ASSERT_TRUE(file.Write(reinterpret_cast<const unsigned char*>(text.data()), text.size(), error)) << error;
    ASSERT_TRUE(file.Commit(error)) << error;
}

TEST(SiblingTempFile, ClaimsATargetOnlyWhileItIsFree) {
    fixtures::TempFolder folder;
    const auto target = folder / "new.pdf";
    std::string error;
    {
        SiblingTempFile first;
        WriteFinished(first, target, "first run");
        SiblingTempFile second;
        WriteFinished(second, target, "second run");
        // Both began while the target was missing; the first to finish takes it.
        EXPECT_EQ(first.PlaceAtTarget(false, error), Placement::Placed) << error;
        EXPECT_EQ(second.PlaceAtTarget(false, error), Placement::TargetExists) << error;
        EXPECT_EQ(fixtures::ReadBytes(target), "first run");
    }
    EXPECT_EQ(fixtures::ListFolder(folder.path()), "new.pdf;");

    SiblingTempFile replacing;
    WriteFinished(replacing, target, "replacing run");
    EXPECT_EQ(replacing.PlaceAtTarget(true, error), Placement::Placed) << error;
    EXPECT_EQ(fixtures::ReadBytes(target), "replacing run");
    EXPECT_EQ(fixtures::ListFolder(folder.path()), "new.pdf;");
}

// Holds `file` open as a running job holds its temporary file.
class HeldLikeALiveRun {
public:
    explicit HeldLikeALiveRun(const std::filesystem::path& file) {
        fixtures::WriteBytes(file, "being written");
#ifdef _WIN32
        handle = CreateFileW(file.wstring().c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE);
#else
        fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
#endif
    }
    ~HeldLikeALiveRun() {
#ifdef _WIN32
        CloseHandle(handle);
#else
        ::close(fd);
#endif
    }

private:
#ifdef _WIN32
    HANDLE handle;
#else
    int fd;
#endif
};

TEST(SiblingTempFile, RemovesOnlyTheFilesOfDeadRuns) {
    fixtures::TempFolder folder;
    fixtures::WriteBytes(folder / "~sealmoor-DeadRun0File.tmp", "left by a killed run");
    fixtures::WriteBytes(folder / "~sealmoor-user.tmp", "not a name a run makes");
    fixtures::WriteBytes(folder / "report.pdf", "the user's");
    HeldLikeALiveRun live(folder / "~sealmoor-LiveRun0File.tmp");

    SiblingTempFile file;
    std::string error;
    ASSERT_TRUE(file.Create((folder / "out.pdf").u8string(), error)) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "~sealmoor-DeadRun0File.tmp"));
    for (const char* kept : {"~sealmoor-LiveRun0File.tmp", "~sealmoor-user.tmp", "report.pdf"}) {
        EXPECT_TRUE(std::filesystem::exists(folder / kept)) << kept;
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(file.Path())));
}

// A link named like a dead run's file never makes the clean-up remove what
// it points to: on Windows the link itself goes, elsewhere it stays.
TEST(SiblingTempFile, NeverRemovesWhatALinkOfATempNamePointsTo) {
    fixtures::TempFolder folder;
    fixtures::TempFolder elsewhere;
    fixtures::WriteBytes(elsewhere / "precious.pdf", "someone else's");
    const auto link = folder / "~sealmoor-LinkToOther0.tmp";
    std::error_code error;
    std::filesystem::create_symlink(elsewhere / "precious.pdf", link, error);
    if (error || !std::filesystem::is_symlink(link)) {
        GTEST_SKIP() << "no symbolic link made here (Wine 8 makes none; Windows needs the right to)";
    }

    SiblingTempFile file;
    std::string message;
    ASSERT_TRUE(file.Create((folder / "out.pdf").u8string(), message)) << message;
    EXPECT_EQ(fixtures::ReadBytes(elsewhere / "precious.pdf"), "someone else's");
#ifdef _WIN32
    EXPECT_FALSE(std::filesystem::is_symlink(link)) << "the link of a dead run's name stays";
#endif
}

// The writer's output reaches the file whole and in order, whatever the
// sizes of its writes against the buffer's, finished or not between them.
TEST(FileOutput, WritesEverythingInOrder) {
    fixtures::TempFolder folder;
    SiblingTempFile file;
    std::string error;
    ASSERT_TRUE(file.Create((folder / "out.pdf").u8string(), error)) << error;
    std::string expected;
    {
        FileOutput output(file, 1000);
        const std::size_t sizes[] = {16, 999, 1, 1000, 4096, 3, 16, 2500, 16, 16};
        unsigned char next = 0;
        for (int round = 0; round < 50; ++round) {
            for (std::size_t size : sizes) {
                std::string part;
                for (std::size_t i = 0; i < size; ++i) part += static_cast<char>(next++);
                output.write(reinterpret_cast<const unsigned char*>(part.data()), part.size());
                if (size == 3) output.finish();
                expected += part;
            }
        }
        EXPECT_EQ(output.Drain(), "");
        EXPECT_EQ(output.Drain(), "") << "drained twice";
    }
    ASSERT_EQ(file.Size(), expected.size());
    std::string read(expected.size(), '\0');
    std::size_t got = 0;
    ASSERT_TRUE(file.ReadAt(0, reinterpret_cast<unsigned char*>(&read[0]), read.size(), got, error)) << error;
    EXPECT_EQ(got, expected.size());
    EXPECT_TRUE(read == expected);
}

}  // namespace
