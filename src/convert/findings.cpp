// Findings and the numbers and texts in them.
#include "convert/findings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "convert/source_text.h"
#include "text/utf8.h"

// Collects what is to be told about a file and formats the numbers and names that go into it. The
// caller owns the Findings list and entries stay in the order they were added, so count_of scans
// the whole list and finding_text turns one entry at a time into a line. The formatting helpers
// keep no state, and fixed_decimals serves the data files too.
void add_warning(Findings& findings, int64_t line, std::string text) {
    findings.push_back({line, Severity::warning, std::move(text)});
}

void add_note(Findings& findings, int64_t line, std::string text) {
    findings.push_back({line, Severity::note, std::move(text)});
}

size_t count_of(const Findings& findings, Severity severity) {
    return static_cast<size_t>(std::count_if(findings.begin(), findings.end(),
                                             [severity](const Finding& f) { return f.severity == severity; }));
}

std::string finding_text(std::string_view file, const Finding& finding) {
    const char* kind = finding.severity == Severity::warning ? "warning" : "note";
    return std::string(file) + ":" + std::to_string(finding.line) + ": " + kind + ": " + finding.text + "\n";
}

std::string fixed_decimals(double value, int decimals) {
    // Only a NaN differs from itself.
    if (!std::isfinite(value)) return value != value ? "nan" : (value > 0 ? "inf" : "-inf");
    // The largest double has 309 digits before its point; with sign and point that leaves room for
    // 89 decimals, the most a caller may ask for.
    char buffer[400];
    // Unlike printf, to_chars ignores the locale, so the decimal point is never a comma.
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // No terminating zero is written, so the length comes from result.ptr.
    std::string text(buffer, result.ptr);
    // No "-0.000": a value that rounds to zero is written without a sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string plural(size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string in_quotes(std::string_view utf8) { return "\"" + terminal_safe(utf8) + "\""; }

std::string path_in_folder(std::string_view folder, std::string_view name) {
    if (folder.empty() || folder == ".") return std::string(name);
    // Either separator at the end is kept as written: "data/" and "B1.txt" give "data/B1.txt",
    // without a doubled slash.
    const bool ends_in_separator = folder.back() == '/' || folder.back() == '\\';
    return terminal_safe(folder) + (ends_in_separator ? "" : "/") + std::string(name);
}
