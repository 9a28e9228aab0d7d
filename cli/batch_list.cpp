#include "cli/batch_list.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "protect/password_rules.h"
#include "protect/protect_job.h"
#include "protect/text_limits.h"
#include "text/ascii.h"
#include "text/secret.h"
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

// The column that a header field names exactly, -1 for none.
int ColumnNamed(const std::string& field) {
    const auto known = std::find(std::begin(kColumnNames), std::end(kColumnNames), field);
    return known == std::end(kColumnNames) ? -1 : static_cast<int>(known - std::begin(kColumnNames));
}

// The column a header field names in another letter case or with spaces
// around it, -1 for none: a slip in a header, safe to quote.
int ColumnNearlyNamed(const std::string& field) {
    const std::string::size_type start = field.find_first_not_of(' ');
    if (start == std::string::npos) return -1;
    const std::string::size_type end = field.find_last_not_of(' ');
    return ColumnNamed(AsciiLowered(field.substr(start, end - start + 1)));
}

// Finds each column in the header (on `line`); an unknown, repeated or
// missing required column goes to `errors`. A field is quoted only when it
// is, or nearly is, a column's name: a first line that is no header holds a
// row's paths and passwords, and messages end up in logs.
ColumnPlaces LocateColumns(const std::vector<std::string>& header, int line, std::vector<std::string>& errors) {
    ColumnPlaces places;
    places.fill(-1);
    const bool anyName = std::any_of(header.begin(), header.end(),
                                     [](const std::string& field) { return ColumnNearlyNamed(field) >= 0; });
    if (!anyName) {
        errors.push_back(AtLine(line, "not a header line: a list starts with the header " + RequiredHeader()));
        return places;
    }
    for (std::size_t i = 0; i < header.size(); ++i) {
        const int column = ColumnNamed(header[i]);
        if (column < 0 && ColumnNearlyNamed(header[i]) >= 0) {
            errors.push_back(AtLine(line, "unknown column '" + header[i] + "' (the columns are " + ColumnList() + ")"));
        } else if (column < 0) {
            errors.push_back(AtLine(line, "column " + std::to_string(i + 1) + " has an unknown name (the columns are " +
                                              ColumnList() + ")"));
        } else if (places[column] >= 0) {
            errors.push_back(AtLine(line, "column '" + header[i] + "' appears twice"));
        } else {
            places[column] = static_cast<int>(i);
        }
    }
    for (int column = 0; column < ColumnCount; ++column) {
        if (IsRequired(column) && places[column] < 0) {
            errors.push_back(AtLine(line, std::string("no column '") + kColumnNames[column] + "'"));
        }
    }
    return places;
}

// What is wrong with one field of a row, "" when nothing is. `quoted`: the
// field was in double quotes.
// The words on a password that some readers cannot send, said of a column.
std::string PasswordFault(const std::string& name, const PasswordProblem& problem, int encryptionType) {
    const std::string encryption = EncryptionListName(encryptionType);
    if (problem.kind == PasswordProblem::TooLong) {
        return "the " + name + " is longer than the " + std::to_string(kAes256PasswordBytes) +
               " bytes that some PDF readers can send with " + encryption + " encryption";
    }
    return "the " + name + " has the character \xE2\x80\x9C" + ShownPasswordCharacter(problem.character) +
           "\xE2\x80\x9D, which some PDF readers cannot send with " + encryption + " encryption";
}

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
        if (column == PermissionPasswordColumn && value.size() >= kPermissionPasswordSize) {
            return "the " + name + " is too long";
        }
    }
    return std::string();
}

// Wipes the texts a list was split into, once they are done with.
struct WipedRecords {
    std::vector<std::vector<std::string>>& records;
    ~WipedRecords() {
        for (auto& record : records) {
            for (std::string& field : record) WipeString(field);
        }
    }
};
struct WipedField {
    std::string& field;
    std::vector<std::string>& record;
    ~WipedField() {
        WipeString(field);
        for (std::string& text : record) WipeString(text);
    }
};
struct WipedFields {
    std::string (&fields)[ColumnCount];
    ~WipedFields() {
        for (std::string& field : fields) WipeString(field);
    }
};

}  // namespace

bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& records, std::vector<int>& lines,
              std::string& error, std::vector<std::vector<bool>>* quotedFields) {
    records.clear();
    lines.clear();
    if (quotedFields != nullptr) quotedFields->clear();
    std::vector<std::string> record;
    std::vector<bool> recordQuoted;
    std::string field;
    const WipedField wipeField{field, record};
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

bool ParseBatchList(std::string_view text, const std::string& listFolder, int encryptionType,
                    std::vector<BatchItem>& items, std::vector<std::string>& errors, bool windowsRules) {
    items.clear();
    errors.clear();
    const std::string_view body = text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
    std::vector<std::vector<std::string>> records;
    const WipedRecords wipeAtEnd{records};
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
            errors.push_back(AtLine(
                line, std::to_string(row.size()) + " fields where the header has " + std::to_string(header.size())));
            continue;
        }
        std::string fields[ColumnCount];
        const WipedFields wipeFields{fields};
        bool ok = true;
        for (int column = 0; column < ColumnCount; ++column) {
            const int place = places[column];
            if (place < 0) continue;
            fields[column] = row[static_cast<std::size_t>(place)];
            const std::string fault = FieldFault(column, fields[column], quoted[r][static_cast<std::size_t>(place)],
                                                 encryptionType);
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
        item.userPassword.Assign(fields[UserPasswordColumn]);
        item.permissionPassword.Assign(fields[PermissionPasswordColumn]);
        const auto [earlier, fresh] = targetLines.emplace(PathComparisonKey(item.target, windowsRules), line);
        if (!fresh) {
            errors.push_back(AtLine(line, "the same target as line " + std::to_string(earlier->second)));
            continue;
        }
        items.push_back(std::move(item));
    }
    if (errors.empty() && items.empty()) errors.push_back("the list names no files");
    return errors.empty();
}
