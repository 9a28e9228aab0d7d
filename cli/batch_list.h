// The CSV list of a batch of sealmoor-cli: its records, and the items its
// rows name, checked as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_plan.h"

// Splits CSV text into records of fields by the usual rules: fields
// separated by commas, records by LF or CR LF, a field in double quotes may
// hold commas, line ends and doubled quotes. `lines` gets the line each
// record starts on, `quoted` (when given) whether each field was in quotes.
// Empty lines are skipped. False with "line N: ..." in `error` when a quoted
// field is not closed or text follows its closing quote.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& records, std::vector<int>& lines,
              std::string& error, std::vector<std::vector<bool>>* quoted = nullptr);

// The folder part of `path`, with its separator ("" when it has none).
std::string FolderOfPath(const std::string& path, bool windowsRules = kWindowsPaths);

// `path` as named from the list: unchanged when absolute, else under `folder`.
std::string ResolveListPath(const std::string& folder, const std::string& path, bool windowsRules = kWindowsPaths);

// The items of a list file's text (UTF-8, a byte order mark allowed), paths
// resolved against `listFolder`. Every fault is collected, each as
// "line N: ...": a first line that is no header, a missing or unknown
// column, a row with a missing field, a field that is not text or holds a
// control character (a line break among them), an unquoted field with
// spaces at its start or end (quotes keep them), a password the encryption
// cannot hold, a target named twice in the same spelling. True when there
// was none. No fault quotes a field of the list, which may be a password,
// unless it is (nearly) a column's name; the fields it read on the way are
// wiped.
bool ParseBatchList(std::string_view text, const std::string& listFolder, int encryptionType,
                    std::vector<BatchItem>& items, std::vector<std::string>& errors, bool windowsRules = kWindowsPaths);
