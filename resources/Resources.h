#pragma once
// Resources compiled into the binaries: every file of this folder tree (see README.md) becomes
// one entry, named by its file name up to the first dot, of the kind given by its extension.
#include <cstddef>
#include <span>
#include <string_view>

struct TResourceEntry {
    const char* Name;           // "BITMAP_LEFT"
    const char* Kind;           // "bitmap", "cursor", "form": the file extension, lower case
    const char* Path;           // relative to resources/, for messages
    const unsigned char* Data;  // the file's bytes, followed by a zero byte
    size_t Size;                // without that zero byte
};

std::span<const TResourceEntry> AllResources();
// Case-insensitive by name; nullptr when there is none.
const TResourceEntry* FindResource(std::string_view kind, std::string_view name);
