#pragma once
// Replacing a file so that a crash, a power loss or another process doing the same at the same
// moment leaves either the old file or a whole new one: each writer writes a temporary file of
// its own beside the target, flushes it to disk, renames it over the target and flushes the
// folder. The last rename wins.
#include <cstddef>
#include <string>

// Creates the folder when needed. Raises Exception saying what failed and why; the target is
// then unchanged and the temporary file is gone.
void ReplaceFileAtomically(const std::string& file, const void* data, size_t size);

// Removes the temporary files that runs which died while writing left beside file (their
// process is gone, or they are older than an hour). Nothing is raised.
void RemoveStaleTemporaries(const std::string& file);
