/*
 * Builds error texts: RaiseNotRedefined throws one, and Format sizes and fills printf-style
 * messages.
 */
#include "platform/core/Exception.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void RaiseNotRedefined(const std::string& className, const std::string& operation)
{
    throw Exception("Not redefined " + className + "." + operation);
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures and uses up its argument list, hence the copy. An empty or
    // failed result gives an empty string.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (n > 0) {
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return result;
}
