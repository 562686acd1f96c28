// The Windows program's command line as the words of the desktop programs' options, in the ANSI
// code page, which every file call of the program (fopen, GetOpenFileNameA) reads its paths in.
#pragma once

#include <string>
#include <vector>

// The words after the program's name in the command line given (GetCommandLineW's), split as
// CommandLineToArgvW splits it. False with the reason when a word holds a character the ANSI code
// page has not: it is refused rather than replaced by a look-alike ("WorstFit"), which could make
// another path of it, as a full-width solidus made a folder separator.
bool ansi_command_line_words(const wchar_t* command_line, std::vector<std::string>& words, std::string& error);
