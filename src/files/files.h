// What the programs need of the file system beyond the C++ library: a file made anew and never
// through a link planted at its name, a file appended to only while it is a plain file, and writes
// flushed to the disk before a rename makes them count. POSIX on Linux, the Windows API on Windows,
// one backend chosen when the program is built. Paths are named as fopen takes them (on Windows in
// the ANSI code page).
#pragma once

#include <cstdio>
#include <string>

namespace files {

// A new file for writing, in binary: never an existing file, and never through a symbolic link at
// the path (a link there, even one that leads nowhere, takes the name, and the call fails). Null
// with the reason when it cannot be made.
std::FILE* create_new(const std::string& path, std::string& reason);

// The file for appending in binary, made when missing, only while it is a plain file: a pipe, a
// device or a folder of that name is refused at once, never waited on. A link is followed to the
// file it names. Null with the reason.
std::FILE* open_plain_for_append(const std::string& path, std::string& reason);

// Everything written to the file so far, from the C library's buffers and the system's, onto the
// disk. False when the disk did not take it all.
bool flush_to_disk(std::FILE* file);

// The folder's entries as they stand (files made, renamed or removed in it) onto the disk, where
// the system does not keep them safe by itself. False when they could not be flushed.
bool flush_folder(const std::string& folder);

}  // namespace files
