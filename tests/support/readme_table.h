// A table of README.md as a user reads it: the rows under the header line given, each cell trimmed
// and without the backticks of its code spans, so that tests can compare what the README says with
// the tables of the program.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::vector<std::string>> readme_table(const std::string& readme_path, const std::string& header) {
    std::ifstream readme(readme_path);
    std::vector<std::vector<std::string>> rows;
    bool in_table = false;
    for (std::string line; std::getline(readme, line);) {
        if (!in_table) {
            in_table = line == header;
            if (in_table) std::getline(readme, line);  // the row of dashes under the header
            continue;
        }
        if (line.empty() || line[0] != '|') break;
        std::vector<std::string> cells;
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) {
            std::string plain;
            for (const char c : cell) {
                if (c != '`') plain += c;
            }
            const size_t first = plain.find_first_not_of(' ');
            const size_t last = plain.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? std::string() : plain.substr(first, last - first + 1));
        }
        rows.push_back(cells);
    }
    return rows;
}
