#include "cli/batch_plan.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>

#include "cli/password_input.h"
#include "protect/job_outcome.h"
#include "protect/password_rules.h"
#include "protect/platform_files.h"
#include "protect/protect_job.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace {

// The columns of a batch list, found in its header by name, in any order.
enum Column { SourceColumn, TargetColumn, UserPasswordColumn, PermissionPasswordColumn, ColumnCount };
const char* const kColumnNames[ColumnCount] = {"source", "target", "user_password", "permission_password"};

// Every list has these; the permission password may be left out.
bool IsRequired(int column) { return column != PermissionPasswordColumn; }
bool IsPassword(int column) { return column == UserPasswordColumn || column == PermissionPasswordColumn; }

// Where each column is in a row, -1 for one the list leaves out.
using ColumnPlaces = std::array<int, ColumnCount>;

std::string AtLine(int line, const std::string& text) { return "line " + std::to_string(line) + ": " + text; }

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, in UTF-8).
bool HasControlCharacter(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
    }
    return false;
}

bool IsSeparator(char c, bool windowsRules) { return c == '/' || (windowsRules && c == '\\'); }

// The text two paths are compared by: lexically normal, in one letter case
// on Windows, where ".." takes away the name before it. A POSIX system
// follows a link before the ".." after it, so there ".." stays: only the
// disk can tell where it leads (CheckBatchFiles).
std::string ComparisonKey(const std::string& path, bool windowsRules) {
    std::string text = path;
    if (windowsRules) {
        std::replace(text.begin(), text.end(), '\\', '/');
        text = AsciiLowered(text);
        return std::filesystem::path(text).lexically_normal().generic_string();
    }
    std::filesystem::path kept;
    for (const std::filesystem::path& part : std::filesystem::path(text)) {
        if (part != "." && !part.empty()) kept /= part;
    }
    return kept.generic_string();
}

// The required columns as a header line, "source,target,user_password".
std::string RequiredHeader() {
    std::string header;
    for (int column = 0; column < ColumnCount; ++column) {
        if (IsRequired(column)) header += (header.empty() ? "" : ",") + std::string(kColumnNames[column]);
    }
    return header;
}

// All column names as a sentence, "source, target, ... and permission_password".
std::string ColumnList() {
    std::string list;
    for (int column = 0; column < ColumnCount; ++column) {
        if (column > 0) list += column + 1 == ColumnCount ? " and " : ", ";
        list += kColumnNames[column];
    }
    return list;
}

// Finds each column in the header (on `line`); an unknown, repeated or
// missing required column goes to `errors`.
ColumnPlaces LocateColumns(const std::vector<std::string>& header, int line, std::vector<std::string>& errors) {
    ColumnPlaces places;
    places.fill(-1);
    for (std::size_t i = 0; i < header.size(); ++i) {
        const auto known = std::find(std::begin(kColumnNames), std::end(kColumnNames), header[i]);
        if (known == std::end(kColumnNames)) {
            errors.push_back(AtLine(line, "unknown column '" + header[i] + "' (the columns are " + ColumnList() + ")"));
        } else if (places[known - std::begin(kColumnNames)] >= 0) {
            errors.push_back(AtLine(line, "column '" + header[i] + "' appears twice"));
        } else {
            places[known - std::begin(kColumnNames)] = static_cast<int>(i);
        }
    }
    for (int column = 0; column < ColumnCount; ++column) {
        if (IsRequired(column) && places[column] < 0) {
            errors.push_back(AtLine(line, std::string("no column '") + kColumnNames[column] + "'"));
        }
    }
    return places;
}

// The job's words on a password that some readers cannot send, said of a
// column: "the user_password has the character …, which … encryption".
std::string PasswordFault(const std::string& name, const PasswordProblem& problem, int encryptionType) {
    const std::string sentence = PasswordNotEncodableMessage(problem.character, encryptionType);
    const std::string start = "Error: This password";
    const std::string rest = sentence.compare(0, start.size(), start) == 0 ? sentence.substr(start.size()) : sentence;
    return "the " + name + rest.substr(0, rest.find(". Please"));
}

// What is wrong with one field of a row, "" when nothing is. `quoted`: the
// field was in double quotes.
std::string FieldFault(int column, const std::string& value, bool quoted, int encryptionType) {
    const std::string name = kColumnNames[column];
    if (IsRequired(column) && value.empty()) return "no " + name;
    if (!IsUtf8(value) || value.find('\0') != std::string::npos) return "the " + name + " is not UTF-8 text";
    if (HasControlCharacter(value)) return "the " + name + " holds a control character such as a line break";
    if (!value.empty() && (value.front() == ' ' || value.back() == ' ') && !quoted) {
        return "the " + name + " has spaces at its start or end; put it in double quotes to keep them";
    }
    if (IsPassword(column) && !value.empty()) {
        const PasswordProblem problem = CheckPasswordForReaders(value, encryptionType);
        if (problem) return PasswordFault(name, problem, encryptionType);
        if (column == PermissionPasswordColumn && value.size() >= sizeof ProtectionSettings{}.permissionPassword) {
            return "the " + name + " is too long";
        }
    }
    return std::string();
}

}  // namespace

bool ParseCsv(const std::string& text, std::vector<std::vector<std::string>>& records, std::vector<int>& lines,
              std::string& error, std::vector<std::vector<bool>>* quotedFields) {
    records.clear();
    lines.clear();
    if (quotedFields != nullptr) quotedFields->clear();
    std::vector<std::string> record;
    std::vector<bool> recordQuoted;
    std::string field;
    bool quoted = false;      // inside a quoted field
    bool wasQuoted = false;   // the current field had quotes
    bool afterQuote = false;  // just past a field's closing quote
    int line = 1, recordLine = 1, quoteLine = 1;
    auto endRecord = [&]() {
        record.push_back(field);
        recordQuoted.push_back(wasQuoted);
        const bool empty = record.size() == 1 && record[0].empty() && !wasQuoted;
        if (!empty) {
            records.push_back(record);
            lines.push_back(recordLine);
            if (quotedFields != nullptr) quotedFields->push_back(recordQuoted);
        }
        record.clear();
        recordQuoted.clear();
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
            recordQuoted.push_back(wasQuoted);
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
    std::vector<std::vector<bool>> quoted;
    std::vector<int> lines;
    std::string error;
    if (!ParseCsv(body, records, lines, error, &quoted)) {
        errors.push_back(error);
        return false;
    }
    if (records.empty()) {
        errors.push_back("the list is empty: it needs the header " + RequiredHeader());
        return false;
    }
    const std::vector<std::string>& header = records[0];
    const ColumnPlaces places = LocateColumns(header, lines[0], errors);
    if (!errors.empty()) return false;

    std::map<std::string, int> targetLines;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::vector<std::string>& row = records[r];
        const int line = lines[r];
        if (row.size() != header.size()) {
            errors.push_back(AtLine(line, std::to_string(row.size()) + " fields where the header has " +
                                              std::to_string(header.size())));
            continue;
        }
        std::string fields[ColumnCount];
        bool ok = true;
        for (int column = 0; column < ColumnCount; ++column) {
            const int place = places[column];
            if (place < 0) continue;
            fields[column] = row[static_cast<std::size_t>(place)];
            const std::string fault =
                FieldFault(column, fields[column], quoted[r][static_cast<std::size_t>(place)], encryptionType);
            if (!fault.empty()) {
                errors.push_back(AtLine(line, fault));
                ok = false;
            }
        }
        if (!ok) continue;
        BatchItem item;
        item.line = line;
        item.source = ResolveListPath(listFolder, fields[SourceColumn], windowsRules);
        item.target = ResolveListPath(listFolder, fields[TargetColumn], windowsRules);
        item.userPassword = fields[UserPasswordColumn];
        item.permissionPassword = fields[PermissionPasswordColumn];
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

bool CheckBatchFiles(const std::vector<BatchItem>& items, const std::string& listFile,
                     std::vector<std::string>& errors) {
    auto where = [](const BatchItem& item) {
        return item.line > 0 ? "line " + std::to_string(item.line) + ": " : item.source + ": ";
    };
    auto number = [](const BatchItem& item) {
        return item.line > 0 ? "line " + std::to_string(item.line) : item.source;
    };
    const std::size_t before = errors.size();
    std::vector<PathIdentity> sources, targets;
    std::map<std::string, std::size_t> sourceOf;  // the first item with that source
    for (std::size_t i = 0; i < items.size(); ++i) {
        sources.push_back(IdentifyPath(items[i].source));
        targets.push_back(IdentifyPath(items[i].target));
        sourceOf.emplace(sources[i].key, i);
    }
    const std::string listKey = listFile.empty() ? std::string() : IdentifyPath(listFile).key;
    std::map<std::string, std::size_t> targetOf;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const BatchItem& item = items[i];
        const PathIdentity& target = targets[i];
        std::string fault;
        if (!PathFitsSystem(item.source)) {
            fault = "the source path is longer than the system allows";
        } else if (!PathFitsSystem(item.target)) {
            fault = "the target path is longer than the system allows";
        } else if (target.isFolder) {
            fault = "the target is a folder";
        } else if (target.key == sources[i].key) {
            fault = "the target is the source itself";
        } else if (!listKey.empty() && target.key == listKey) {
            fault = "the target is the list itself";
        } else if (const auto other = sourceOf.find(target.key); other != sourceOf.end()) {
            fault = "the target is the source of " + number(items[other->second]);
        } else if (const auto [earlier, fresh] = targetOf.emplace(target.key, i); !fresh) {
            fault = "the same target as " + number(items[earlier->second]);
        }
        if (!fault.empty()) errors.push_back(where(item) + fault);
    }
    return errors.size() == before;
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
                if (result.report.mayStillClaimPdfA) ++counts.mayStillClaimPdfA;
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
    if (report.mayStillClaimPdfA) warnings.push_back(kPdfAMayStillClaimMessage);
    if (report.warnings > 0) {
        std::string problems = std::to_string(report.warnings) + (report.warnings == 1 ? " problem" : " problems");
        if (!report.firstWarning.empty()) problems += ", the first: " + report.firstWarning;
        warnings.push_back("The source PDF file is damaged and was repaired as it was read (" + problems +
                           "). Check the protected copy.");
    }
    return warnings;
}

Outcome BatchOutcomeOf(JobOutcome kind) {
    if (kind == JobOutcome::Protected) return Outcome::Protected;
    if (kind == JobOutcome::TargetExists) return Outcome::Skipped;
    return Outcome::Failed;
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
    if (counts.mayStillClaimPdfA > 0) {
        notes += (notes.empty() ? "" : ", ") + std::to_string(counts.mayStillClaimPdfA) + " may still claim PDF/A";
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
