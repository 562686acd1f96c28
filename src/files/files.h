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

// The system's own words for an error number of its own: errno on POSIX, GetLastError's or
// WSAGetLastError's on Windows (without the full stop that ends them).
std::string system_reason(unsigned long error);

// This process's number, as the system counts its processes.
unsigned long process_number();

// The name of this process's own file beside the path, where an output is made before it is renamed
// into place: the path, the process's number and ".part" (map.png.4711.part), so that two runs
// writing the same output at once never share one.
std::string own_temporary_path(const std::string& path);

// create_new for a name of this process's own (one with its number in it): a plain file already at
// the name was left by an earlier process of the same number, which has ended, since this one has
// the number now; it is removed first and removed_stale says so. Anything else at the name (a
// link, a folder) is left as it is, and the call fails.
std::FILE* create_own(const std::string& path, bool& removed_stale, std::string& reason);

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

// Standard output written byte for byte from now on, as on Linux: Windows would write each line
// feed as CR LF.
void write_standard_output_in_binary();

}  // namespace files
