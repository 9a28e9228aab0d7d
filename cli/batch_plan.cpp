#include "cli/batch_plan.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "cli/password_input.h"
#include "protect/protect_job.h"
#include "text/ascii.h"

namespace {

const char* const kColumns[] = {"source", "target", "user_password", "permission_password"};
constexpr int kRequiredColumns = 3;

std::string AtLine(int line, const std::string& text) { return "line " + std::to_string(line) + ": " + text; }

bool IsSeparator(char c, bool windowsRules) { return c == '/' || (windowsRules && c == '\\'); }

// The text two paths are compared by: lexically normal, in one letter case on Windows.
std::string ComparisonKey(const std::string& path, bool windowsRules) {
    std::string text = path;
    if (windowsRules) {
        std::replace(text.begin(), text.end(), '\\', '/');
        text = AsciiLowered(text);
    }
    return std::filesystem::path(text).lexically_normal().generic_string();
}

}  // namespace

bool ParseCsv(const std::string& text, std::vector<std::vector<std::string>>& records, std::vector<int>& lines,
              std::string& error) {
    records.clear();
    lines.clear();
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;      // inside a quoted field
    bool wasQuoted = false;   // the current field had quotes
    bool afterQuote = false;  // just past a field's closing quote
    int line = 1, recordLine = 1, quoteLine = 1;
    auto endRecord = [&]() {
        record.push_back(field);
        const bool empty = record.size() == 1 && record[0].empty() && !wasQuoted;
        if (!empty) {
            records.push_back(record);
            lines.push_back(recordLine);
        }
        record.clear();
        field.clear();
        wasQuoted = afterQuote = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
                field.push_back(c);
            }
            continue;
        }
        if (c == ',') {
            record.push_back(field);
            field.clear();
            wasQuoted = afterQuote = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRecord();
            recordLine = ++line;
        } else if (afterQuote) {
            error = AtLine(line, "text after the closing quote of a field");
            return false;
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = line;
        } else {
            field.push_back(c);
        }
    }
    if (quoted) {
        error = AtLine(quoteLine, "a quoted field is not closed");
        return false;
    }
    if (!field.empty() || !record.empty() || wasQuoted) endRecord();
    return true;
}

std::string FolderOfPath(const std::string& path, bool windowsRules) {
    std::string::size_type at = path.find_last_of(windowsRules ? "/\\:" : "/");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string ResolveListPath(const std::string& folder, const std::string& path, bool windowsRules) {
    const bool absolute = (!path.empty() && IsSeparator(path[0], windowsRules)) ||
                          (windowsRules && path.size() >= 2 && path[1] == ':' &&
                           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')));
    if (absolute || folder.empty()) return path;
    const char last = folder.back();
    if (IsSeparator(last, windowsRules) || (windowsRules && last == ':')) return folder + path;
    return folder + (windowsRules ? "\\" : "/") + path;
}

bool ParseBatchList(const std::string& text, const std::string& listFolder, int encryptionType,
                    std::vector<BatchItem>& items, std::vector<std::string>& errors, bool windowsRules) {
    items.clear();
    errors.clear();
    const std::string body = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
    std::vector<std::vector<std::string>> records;
    std::vector<int> lines;
    std::string error;
    if (!ParseCsv(body, records, lines, error)) {
        errors.push_back(error);
        return false;
    }
    if (records.empty()) {
        errors.push_back("the list is empty: it needs the header source,target,user_password");
        return false;
    }

    // Where each column is: by name, in any order.
    int at[4] = {-1, -1, -1, -1};
    const std::vector<std::string>& header = records[0];
    for (std::size_t i = 0; i < header.size(); ++i) {
        const auto known = std::find(std::begin(kColumns), std::end(kColumns), header[i]);
        if (known == std::end(kColumns)) {
            errors.push_back(AtLine(lines[0], "unknown column '" + header[i] +
                                                  "' (the columns are source, target, user_password and "
                                                  "permission_password)"));
        } else if (at[known - std::begin(kColumns)] >= 0) {
            errors.push_back(AtLine(lines[0], "column '" + header[i] + "' appears twice"));
        } else {
            at[known - std::begin(kColumns)] = static_cast<int>(i);
        }
    }
    for (int column = 0; column < kRequiredColumns; ++column) {
        if (at[column] < 0) errors.push_back(AtLine(lines[0], std::string("no column '") + kColumns[column] + "'"));
    }
    if (!errors.empty()) return false;

    const bool aes256 = encryptionType == Aes_256;
    std::map<std::string, int> targetLines;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::vector<std::string>& row = records[r];
        const int line = lines[r];
        if (row.size() != header.size()) {
            errors.push_back(AtLine(line, std::to_string(row.size()) + " fields where the header has " +
                                              std::to_string(header.size())));
            continue;
        }
        auto field = [&](int column) { return at[column] < 0 ? std::string() : row[static_cast<std::size_t>(at[column])]; };
        BatchItem item;
        item.line = line;
        item.source = field(0);
        item.target = field(1);
        item.userPassword = field(2);
        item.permissionPassword = field(3);
        bool ok = true;
        for (int column = 0; column < 4; ++column) {
            const std::string value = field(column);
            if (column < kRequiredColumns && value.empty()) {
                errors.push_back(AtLine(line, std::string("no ") + kColumns[column]));
                ok = false;
            } else if (!IsUtf8(value) || value.find('\0') != std::string::npos) {
                errors.push_back(AtLine(line, std::string("the ") + kColumns[column] + " is not UTF-8 text"));
                ok = false;
            } else if (column >= 2 && !value.empty()) {
                std::string encoded;
                if (!EncodePassword(value, aes256, encoded)) {
                    errors.push_back(AtLine(line, std::string("the ") + kColumns[column] +
                                                      " has characters that RC4 128-bit and AES 128-bit "
                                                      "encryption cannot hold"));
                    ok = false;
                } else if (column == 3 && value.size() >= sizeof ProtectionSettings{}.permissionPassword) {
                    errors.push_back(AtLine(line, "the permission_password is too long"));
                    ok = false;
                }
            }
        }
        if (!ok) continue;
        item.source = ResolveListPath(listFolder, item.source, windowsRules);
        item.target = ResolveListPath(listFolder, item.target, windowsRules);
        const auto [earlier, fresh] = targetLines.emplace(ComparisonKey(item.target, windowsRules), line);
        if (!fresh) {
            errors.push_back(AtLine(line, "the same target as line " + std::to_string(earlier->second)));
            continue;
        }
        items.push_back(item);
    }
    if (errors.empty() && items.empty()) errors.push_back("the list names no files");
    return errors.empty();
}

bool FoldersNest(const std::string& first, const std::string& second, bool windowsRules) {
    const std::string a = ComparisonKey(first, windowsRules);
    const std::string b = ComparisonKey(second, windowsRules);
    auto within = [](const std::string& inner, const std::string& outer) {
        if (inner.compare(0, outer.size(), outer) != 0) return false;
        return inner.size() == outer.size() || outer.back() == '/' || inner[outer.size()] == '/';
    };
    return within(a, b) || within(b, a);
}

bool IsPdfName(const std::string& name) {
    if (name.size() < 4) return false;
    return EqualIgnoringAsciiCase(std::string_view(name).substr(name.size() - 4), ".pdf");
}

bool IsFolderForm(bool sourceIsFolder, bool targetExists, bool targetIsFolder, const std::string& target) {
    if (!sourceIsFolder) return false;
    return targetExists ? targetIsFolder : !IsPdfName(target);
}

BatchCounts CountOutcomes(const std::vector<BatchResult>& results) {
    BatchCounts counts;
    counts.total = results.size();
    for (const BatchResult& result : results) {
        switch (result.outcome) {
            case Outcome::Protected:
                ++counts.done;
                if (result.report.warnings > 0) ++counts.repaired;
                if (result.report.wasPdfA) ++counts.noLongerPdfA;
                break;
            case Outcome::Skipped: ++counts.skipped; break;
            case Outcome::Failed: ++counts.failed; break;
            case Outcome::NotStarted: ++counts.notStarted; break;
        }
    }
    return counts;
}

std::vector<std::string> JobWarnings(const JobReport& report) {
    std::vector<std::string> warnings;
    if (report.wasPdfA) warnings.push_back(kPdfANoLongerMessage);
    if (report.warnings > 0) {
        std::string problems = std::to_string(report.warnings) + (report.warnings == 1 ? " problem" : " problems");
        if (!report.firstWarning.empty()) problems += ", the first: " + report.firstWarning;
        warnings.push_back("The source PDF file is damaged and was repaired as it was read (" + problems +
                           "). Check the protected copy.");
    }
    return warnings;
}

int BatchExitStatus(const BatchCounts& counts) { return counts.failed == 0 && counts.notStarted == 0 ? 0 : 1; }

namespace {

std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string Files(std::size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

}  // namespace

std::string SummaryLine(const BatchCounts& counts, double seconds, bool stopped) {
    std::string line = std::string(stopped ? "Stopped: protected " : "Protected ") + std::to_string(counts.done) +
                       " of " + Files(counts.total);
    std::string notes;
    if (counts.repaired > 0) notes += std::to_string(counts.repaired) + " repaired from a damaged source";
    if (counts.noLongerPdfA > 0) {
        notes += (notes.empty() ? "" : ", ") + std::to_string(counts.noLongerPdfA) + " no longer PDF/A";
    }
    if (!notes.empty()) line += " (" + notes + ")";
    if (counts.skipped > 0) line += ", " + std::to_string(counts.skipped) + " skipped (target exists)";
    if (counts.failed > 0) line += ", " + std::to_string(counts.failed) + " failed";
    if (counts.notStarted > 0) line += ", " + std::to_string(counts.notStarted) + " not started";
    return line + ", in " + Format("%.1f", seconds) + " s.";
}

std::string ProgressLine(std::size_t filesDone, std::size_t files, std::uint64_t bytesDone, std::uint64_t bytes,
                         double seconds) {
    // Megabytes, or kilobytes for a small batch.
    const double unit = bytes < 1000000 ? 1e3 : 1e6;
    const char* name = bytes < 1000000 ? " kB" : " MB";
    std::string line = std::to_string(filesDone) + "/" + Files(files) + "  " +
                       Format("%.1f", static_cast<double>(bytesDone) / unit) + " of " +
                       Format("%.1f", static_cast<double>(bytes) / unit) + name;
    if (seconds >= 1 && bytesDone > 0) {
        const double rate = static_cast<double>(bytesDone) / seconds;
        line += "  " + Format("%.1f", rate / unit) + name + "/s";
        const auto left = static_cast<long long>(static_cast<double>(bytes - bytesDone) / rate + 0.5);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "  %lld:%02lld left", left / 60, left % 60);
        line += buffer;
    }
    return line;
}
