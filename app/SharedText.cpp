#include "app/SharedText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

#include "tree/HugeChunks.h"

namespace {
#if defined(__SANITIZE_ADDRESS__)
#define TDG_TEXTS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TDG_TEXTS_ON_HEAP 1
#endif
#endif
#ifdef TDG_TEXTS_ON_HEAP
constexpr bool kPooled = false;  // the heap, so that the sanitizer sees every buffer's life
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kGrain = 8;
constexpr size_t kLargestPooled = 64;  // buffers up to 64 bytes (texts up to 55 bytes) are pooled
constexpr size_t kClasses = kLargestPooled / kGrain;

size_t RoundedBytes(size_t bytes)
{
    return (bytes + kGrain - 1) / kGrain * kGrain;
}

// Slots of 8, 16, ... 64 bytes cut from shared chunks that grow to a huge page; a freed slot
// keeps the next free one of its size in its first word and is taken again first.
class TBufferPool {
public:
    void* Take(size_t bytes)
    {
        void*& free = FFree[bytes / kGrain - 1];
        if (free != nullptr) {
            void* slot = free;
            free = *static_cast<void**>(slot);
            return slot;
        }
        if (FChunkBytes - FUsed < bytes) {
            FChunkBytes = FChunk == nullptr ? kFirstChunkBytes : std::min(2 * FChunkBytes, detail::kHugeChunkBytes);
            FChunk = static_cast<std::byte*>(detail::AllocateChunk(FChunkBytes));
            FUsed = 0;
        }
        void* slot = FChunk + FUsed;
        FUsed += bytes;
        return slot;
    }

    void Give(void* slot, size_t bytes)
    {
        void*& free = FFree[bytes / kGrain - 1];
        *static_cast<void**>(slot) = free;
        free = slot;
    }

private:
    static constexpr size_t kFirstChunkBytes = 4096;
    std::byte* FChunk = nullptr;  // chunks stay for the process's life: texts may outlive statics
    size_t FChunkBytes = 0;
    size_t FUsed = 0;
    void* FFree[kClasses] = {};
};

TBufferPool& Pool()
{
    static TBufferPool* pool = new TBufferPool;
    return *pool;
}

void* TakeBytes(size_t bytes)
{
    if (!kPooled || bytes > kLargestPooled) return ::operator new(bytes);
    return Pool().Take(bytes);
}

void GiveBytes(void* p, size_t bytes)
{
    if (!kPooled || bytes > kLargestPooled) {
        ::operator delete(p);
        return;
    }
    Pool().Give(p, bytes);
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
    GiveBytes(FBuffer, RoundedBytes(sizeof(TBuffer) + FBuffer->Size + 1));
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
        buffer = static_cast<TBuffer*>(TakeBytes(bytes));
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
