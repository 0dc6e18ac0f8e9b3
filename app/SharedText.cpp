#include "app/SharedText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

#include "app/SmallBlocks.h"

namespace {
size_t RoundedBytes(size_t bytes)
{
    return (bytes + kSmallBlockGrain - 1) / kSmallBlockGrain * kSmallBlockGrain;
}
}  // namespace

TSharedText& TSharedText::operator=(const TSharedText& other) noexcept
{
    if (FBuffer != other.FBuffer) {
        TBuffer* shared = other.FBuffer;
        if (shared != nullptr) ++shared->Refs;
        Release();
        FBuffer = shared;
    }
    return *this;
}

TSharedText& TSharedText::operator=(TSharedText&& other) noexcept
{
    if (this != &other) {
        Release();
        FBuffer = other.FBuffer;
        other.FBuffer = nullptr;
    }
    return *this;
}

void TSharedText::Release() noexcept
{
    if (FBuffer == nullptr || --FBuffer->Refs > 0) return;
    GiveSmallBlock(FBuffer, RoundedBytes(sizeof(TBuffer) + FBuffer->Size + 1));
    FBuffer = nullptr;
}

void TSharedText::Assign(std::string_view text)
{
    if (text.size() >= std::numeric_limits<uint32_t>::max())
        throw std::length_error("A text of " + std::to_string(text.size()) + " bytes is too long");
    if (text.empty()) {
        Release();
        FBuffer = nullptr;
        return;
    }
    const size_t bytes = RoundedBytes(sizeof(TBuffer) + text.size() + 1);
    TBuffer* buffer = FBuffer;
    // A buffer of its own and of the same slot size is rewritten in place; text may lie in it.
    const bool inPlace = buffer != nullptr && buffer->Refs == 1 && RoundedBytes(sizeof(TBuffer) + buffer->Size + 1) == bytes;
    if (!inPlace) {
        buffer = static_cast<TBuffer*>(TakeSmallBlock(bytes));
        buffer->Refs = 1;
    }
    char* chars = reinterpret_cast<char*>(buffer + 1);
    std::memmove(chars, text.data(), text.size());
    chars[text.size()] = '\0';
    buffer->Size = static_cast<uint32_t>(text.size());
    if (!inPlace) {
        Release();
        FBuffer = buffer;
    }
}

std::ostream& operator<<(std::ostream& out, const TSharedText& text)
{
    return out << text.View();
}
