// What the job does to the files around it when things go wrong: a write
// that fails part-way, a target with its own rights or behind a link,
// sources that are not files. POSIX only: the faults are made for real.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "protect/protect_job.h"
#include "tests/support/pdf_fixtures.h"

namespace fs = std::filesystem;
using fixtures::Settings;
using fixtures::TempFolder;

namespace {

JobResult Protect(const fs::path& source, const fs::path& target,
                  const ProtectionSettings& settings = Settings(Aes_128)) {
    return RunProtectionJobUtf8(settings, source.u8string(), target.u8string(), Secret("user-pw"));
}

// True means that the file is encrypted and took the password. A missing or damaged file and a
// wrong password make QPDF throw, which gives false, and so does a file that opens but is not
// encrypted.
bool OpensWith(const fs::path& file, const std::string& password) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.u8string().c_str(), password.c_str());
        return pdf.isEncrypted();
    } catch (const std::exception&) {
        return false;
    }
}

// Files may grow to `bytes` while it lives; writes beyond fail with EFBIG
// instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        // The signal is ignored before the limit is lowered, since its default action ends the
        // process. With it ignored, write returns the error that the job has to report.
        oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = oldLimit;
        // Lowers only the soft limit. The hard one stays, so the destructor can raise the soft
        // limit again without special rights.
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the old handler returns, so no write can meet the low limit
        // with the default action in force.
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        signal(SIGXFSZ, oldHandler);
    }

private:
    rlimit oldLimit{};
    sighandler_t oldHandler;
};

// Gives each test a folder of its own holding a plain source. The target is only a path here;
// tests that need an existing one write it themselves.
class FileSafety : public ::testing::Test {
protected:
    void SetUp() override {
        source = folder / "source.pdf";
        target = folder / "target.pdf";
        fixtures::WritePlainPdf(source, 400);
    }
    TempFolder folder;
    fs::path source, target;
};

TEST_F(FileSafety, WriteFailingPartWayKeepsTheTargetAndReportsTheSystemText) {
    const std::string old = std::string(3000, 'o') + " the user's earlier file\n";
    fixtures::WriteBytes(target, old);
    // The source has to be well above the 16384 bytes allowed below, so that writing its protected
    // copy runs into the limit part-way and not before the first byte.
    ASSERT_GT(fs::file_size(source), 20000u);

    // The existing target comes first, because its pass must leave the file in place; the second
    // pass then removes it.
    for (bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "existing target" : "new target");
        if (!targetExists) fs::remove(target);
        JobResult outcome;
        {
            // The limit holds for the whole test process, so it ends with this block, before the
            // checks and the next pass write anything.
            FileSizeLimit limit(16 * 1024);
            outcome = Protect(source, target);
        }
        EXPECT_EQ(outcome.kind, JobOutcome::WriteFailed);
        EXPECT_EQ(outcome.path, target.u8string());
        EXPECT_EQ(outcome.detail, "File too large");
        if (targetExists) {
            EXPECT_EQ(fixtures::ReadBytes(target), old);
            // The full listing also shows that no temporary file stayed behind.
            EXPECT_EQ(fixtures::ListFolder(folder.path()), "source.pdf;target.pdf;");
        } else {
            EXPECT_EQ(fixtures::ListFolder(folder.path()), "source.pdf;");
        }
    }
}

TEST_F(FileSafety, ExistingTargetKeepsItsRights) {
    for (mode_t mode : {0600, 0640, 0664}) {
        SCOPED_TRACE(mode);
        fixtures::WriteBytes(target, "old");
        // The mode is set after writing because a new file's rights pass through the umask: with
        // 022, for example, 0664 would come out as 0644.
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(Protect(source, target).Protected());
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_TRUE(OpensWith(target, "user-pw"));
    }

    // Another user's file stays theirs where the job may give it away (root).
    if (geteuid() != 0) return;
    // chown takes plain numbers, so these ids need no account on the machine.
    const uid_t other = 4242;
    const gid_t otherGroup = 4343;
    ASSERT_EQ(chown(target.c_str(), other, otherGroup), 0);
    ASSERT_TRUE(Protect(source, target).Protected());
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, other);
    EXPECT_EQ(st.st_gid, otherGroup);
}

TEST_F(FileSafety, SymbolicLinkTargetIsWrittenThrough) {
    fs::create_directory(folder / "real");
    const fs::path destination = folder / "real" / "protected.pdf";
    for (bool destinationExists : {true, false}) {
        SCOPED_TRACE(destinationExists ? "existing destination" : "dangling link");
        // Removing a link leaves the file it points to, so the destination is removed on its own.
        // The link must go as well, or create_symlink would fail in the second pass.
        fs::remove(target);
        fs::remove(destination);
        if (destinationExists) fixtures::WriteBytes(destination, "old");
        // A relative link is resolved from the folder that holds it, so this one leads to
        // `destination` whatever the current folder is.
        fs::create_symlink("real/protected.pdf", target);
        ASSERT_TRUE(Protect(source, target).Protected());
        // is_symlink looks at the link itself: a job that put a regular file in its place would
        // fail here.
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_TRUE(OpensWith(destination, "user-pw"));
        EXPECT_EQ(fixtures::ListFolder(folder / "real"), "protected.pdf;");
    }
}

TEST_F(FileSafety, SourcesThatAreNotFilesAreRefusedWithoutOpening) {
    const fs::path fifo = folder / "pipe.pdf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder / "adir");
    // A hard link has a path of its own but shares the source's file, so comparing path texts
    // would not find it. The "adir/.." case likewise differs from the source only in its text.
    fs::create_hard_link(source, folder / "hardlink.pdf");

    struct Case {
        fs::path source;
        fs::path target;
        JobOutcome kind;
    };
    const Case cases[] = {
        {fifo, target, JobOutcome::SourceNotAFile},
        {"/dev/zero", target, JobOutcome::SourceNotAFile},
        {folder / "adir", target, JobOutcome::SourceNotAFile},
        {folder / "missing.pdf", target, JobOutcome::SourceMissing},
        // One file under another name: the job would read what it writes.
        {source, folder / "adir" / ".." / "source.pdf", JobOutcome::SameFile},
        {source, folder / "hardlink.pdf", JobOutcome::SameFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.u8string() + " -> " + c.target.u8string());
        // Taken before the job so that a source cut short or rewritten in the same-file cases
        // shows up as a difference.
        const std::string before = fixtures::ReadBytes(source);
        EXPECT_EQ(Protect(c.source, c.target).kind, c.kind);  // a FIFO opened would block for ever
        EXPECT_EQ(fixtures::ReadBytes(source), before);
        EXPECT_FALSE(fs::exists(target));
    }
}

// The target's folder moved away, and a link put in its place, while the
// copy is written: nothing lands where the link leads, and the temporary
// file goes from the folder it was made in, wherever that folder is now.
TEST_F(FileSafety, TargetFolderReplacedByALinkMeanwhile) {
    fs::create_directory(folder / "elsewhere");
    for (bool targetExists : {false, true}) {
        SCOPED_TRACE(targetExists ? "existing target" : "new target");
        fs::remove_all(folder / "out");
        fs::remove_all(folder / "moved");
        fs::create_directory(folder / "out");
        const fs::path inside = folder / "out" / "protected.pdf";
        if (targetExists) fixtures::WriteBytes(inside, "old");
        JobOptions options;
        options.existingTarget = targetExists ? TargetRule::Replace : TargetRule::Keep;
        options.adjustWriterForTests = [this](QPDF&, QPDFWriter&) {
            fs::rename(folder / "out", folder / "moved");
            fs::create_directory_symlink("elsewhere", folder / "out");
        };
        const JobResult result = RunProtectionJobUtf8(Settings(Aes_128), source.u8string(), inside.u8string(),
                                                      Secret("user-pw"), options);
        EXPECT_EQ(result.kind, JobOutcome::TargetNotWritable);
        EXPECT_EQ(result.detail, "its folder was moved or replaced while the copy was written");
        EXPECT_EQ(fixtures::ListFolder(folder / "moved"), targetExists ? "protected.pdf;" : "");
        EXPECT_EQ(fixtures::ListFolder(folder / "elsewhere"), "");
        fs::remove(folder / "out");
    }
}

}  // namespace
