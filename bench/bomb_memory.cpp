// Protects a small PDF whose first page's contents (or, with "xmp", its
// metadata) inflate to far more than the file (a decompression bomb) and
// prints the process's peak memory: the job and its proof read page contents
// and metadata in bounded memory, whatever they expand to.
// Usage: bomb_memory FOLDER [MEBIBYTES [xmp]]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "protect/dialog_message.h"
#include "protect/protect_job.h"

namespace {

// `head` and `mebibytes` MiB of blanks, deflated as hard as zlib goes.
std::string Bomb(long mebibytes, const std::string& head) {
    z_stream z{};
    deflateInit(&z, 9);
    std::string out;
    std::vector<unsigned char> start(head.begin(), head.end());
    z.next_in = start.data();
    z.avail_in = static_cast<uInt>(start.size());
    std::vector<unsigned char> blanks(1 << 20, ' ');
    std::vector<unsigned char> chunk(1 << 16);
    // One pass more than there are mebibytes: with 2, passes 0 and 1 each feed 1 MiB of blanks,
    // and pass 2 feeds nothing but asks for Z_FINISH, which writes the stream's end.
    for (long i = 0; i <= mebibytes; ++i) {
        z.next_in = blanks.data();
        z.avail_in = i < mebibytes ? static_cast<uInt>(blanks.size()) : 0;
        const int flush = i < mebibytes ? Z_NO_FLUSH : Z_FINISH;
        // A full chunk may mean that deflate holds more output, so it is called again until it
        // leaves room; by then it has also taken the pass's input.
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<char*>(chunk.data()), chunk.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bomb_memory FOLDER [MEBIBYTES]\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Text that is no number counts as 0, which leaves only the finishing pass.
    const long mebibytes = argc > 2 ? std::atol(argv[2]) : 256;
    const bool xmp = argc > 3 && std::string(argv[3]) == "xmp";
    const std::string data = Bomb(
        mebibytes, xmp ? "<x:xmpmeta xmlns:x='adobe:ns:meta/' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'>" : "");
    std::string pdf = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    // The offset is stored before the body is appended, so the list's new size is the object's
    // number, from 1. The calls below must keep their order, since the bodies refer to objects 2,
    // 3 and 4 by number.
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object(xmp ? "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>" : "<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
    object("<< /Filter /FlateDecode " + std::string(xmp ? "/Type /Metadata /Subtype /XML " : "") + "/Length " +
           std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
    // Taken before the table is appended, as startxref must point at the word xref.
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[32];
        // Exactly 20 bytes, as the format demands; object 1 follows the 9-byte header, so its
        // entry starts 0000000009.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    const std::string source = folder + "/bomb.pdf", target = folder + "/bomb_protected.pdf";
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the job opens it.
    std::ofstream(source, std::ios::binary) << pdf;

    ProtectionSettings settings = DefaultProtectionSettings();
    settings.encryptionType = Aes_256;
    const JobResult result = RunProtectionJobUtf8(settings, source, target, Secret("user-pw"));
    rusage usage{};
    // The peak covers the whole process, the PDF built above included; Linux gives it in KiB,
    // hence the division by 1024.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s bomb of %ld MiB in a %zu-byte file: %s; peak memory %.1f MB\n", xmp ? "XMP" : "page", mebibytes,
                pdf.size(), result.Protected() ? "protected" : DialogMessage(result).c_str(), usage.ru_maxrss / 1024.0);
    return result.Protected() ? 0 : 1;
}
