// Tested by tests/search/folder/filehits_test.cpp
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/state/LongValues.h"

struct Rec_Sel;

// File hits and their file masks. A file hit's folder and name are too long for
// the hit table's columns, so each is cut across two columns or kept whole in the
// long-value list with a "<*n*>" reference in the second column.

// Widths of the pieces: characters, and the bytes of the column they go into.
constexpr std::size_t FolderHeadChars = 168;  // OWNER
constexpr std::size_t FolderTailChars = 254;  // T
constexpr std::size_t NameHeadChars = 50;     // NAME
constexpr std::size_t NameTailChars = 32;     // NMOB
constexpr std::size_t FolderHeadBytes = 168;
constexpr std::size_t FolderTailBytes = 254;
constexpr std::size_t NameHeadBytes = 128;
constexpr std::size_t NameTailBytes = 128;

// Fills FolderPath, FullName, OWNER, T, NAME and NMOB of a file hit from its
// folder (with its trailing separator) and file name, both trimmed first. The
// second column holds the rest of the value when the two columns give the value
// back exactly as ReadFileHit joins them; otherwise (too long, a piece wider than
// its column in bytes, a rest that looks like a reference, blanks lost at the
// cut) it holds a reference to the whole value appended to longValues.
void FillFileHit(Rec_Sel& rec, LongValues& longValues, std::string_view folder, std::string_view fileName);

// The folder and the file name of a stored file hit (OWNER, T, NAME, NMOB) into
// FolderPath and FullName, references resolved.
void ReadFileHit(Rec_Sel& rec, const std::vector<std::string>& longValues);

// The masks of the mask box: separated by ";", each trimmed, empty ones dropped;
// "*.*" when none is left.
std::vector<std::string> SplitMasks(std::string_view masks);

// Whether the file name matches one mask, without regard to case: "*" any run of
// characters, "?" one character, "[...]" one of a set (ranges "a-z", "!" or "^"
// first to negate). "*.*" matches every name, also one without a dot.
bool MatchesFileMask(std::string_view name, std::string_view mask);
bool MatchesAnyMask(std::string_view name, const std::vector<std::string>& masks);
