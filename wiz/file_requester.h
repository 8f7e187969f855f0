// SPDX-License-Identifier: GPL-3.0-or-later
// The file requester: a dialog in which the user picks a file from a sorted directory list (the
// files of one extension, the subdirectories, the parent and the drives) or types its name.
#pragma once

#include <cstddef>

// Answers 1 to accept the chosen file; anything else keeps the requester open (it reports its
// own reasons). It reads the caller's buffers, which hold the choice by then.
using FileAcceptCheck = int (*)();

constexpr int kFileAccepted = 13;
constexpr int kFileCancelled = 27;
constexpr int kFileRequestFailed = 255;

// Runs the requester over the caller's buffers (each NUL-terminated, of the given sizes): 13
// accepted (they hold the name, extension and directory the user ended in), 27 cancelled (they
// hold their values at entry again), 255 the dialog failed. An empty directory starts in the
// current directory of the current drive; accept may be null.
int requestFile(const char* title, char* name, size_t nameSize, char* directory,
                size_t directorySize, char* extension, size_t extensionSize,
                FileAcceptCheck accept);

template <size_t N, size_t D, size_t E>
int requestFile(const char* title, char (&name)[N], char (&directory)[D], char (&extension)[E],
                FileAcceptCheck accept) {
    return requestFile(title, name, N, directory, D, extension, E, accept);
}

// Where callers would like the requester; it opens centred all the same.
void setFileRequesterPosition(int x, int y);

// 1 when the name is a legal DOS file name (at most 8 characters, optionally a dot and at most
// 3 more, none below '!' nor any of " \ / [ ] : | < > + = ; ,); an empty name is legal. On 0 it
// has shown "Illegal filename.".
int isLegalFileName(const char* name);

// The directory line's text: the directory, or ".. " and its tail when it is 23 characters or
// longer (the tail starts at the first backslash from 20 characters before the end).
void shownDirectory(const char* directory, char* out, size_t outSize);

// The requester's entry list (also built on its own, for tests): the files of `directory`
// matching "*." + extension and its subdirectories ("[NAME]"), sorted by bytes, then "[..]"
// unless the directory is a drive root, then the drives ("[A:]"). At most 95 entries are files,
// at most 100 in all. Clears wizError; answers false (and leaves the list empty) when memory
// ran out (wizError 2), a critical error was given up (wizError 5) or the directory could not
// be read (wizError 6).
constexpr int kMaxFileEntries = 100;
bool buildFileList(const char* directory, const char* extension);
int fileListCount();
const char* fileListEntry(int index);  // null outside the list
void freeFileList();
