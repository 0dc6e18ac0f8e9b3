/*
 * Finds data embedded in the program by scanning a build-time table for a matching kind and name.
 */
#include "resources/Resources.h"

#include <cctype>

// Written at build time by Embed.cmake.
extern const TResourceEntry ResourceTable[];
extern const size_t ResourceCount;

namespace {
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The cast matters: tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::span<const TResourceEntry> AllResources() { return {ResourceTable, ResourceCount}; }

// The kind ignores case too. Among duplicates the first entry wins, and the pointer refers into
// the table itself.
const TResourceEntry* FindResource(std::string_view kind, std::string_view name) {
    for (const TResourceEntry& e : AllResources())
        if (SameName(e.Kind, kind) && SameName(e.Name, name)) return &e;
    return nullptr;
}
