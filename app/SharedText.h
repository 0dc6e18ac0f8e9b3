#pragma once
// A UTF-8 text held by a handle of 32 bits: copies share one buffer until one of them is
// assigned (an item's name and its String are the same text in a new tree, so a million items
// keep one copy each). Buffers of short texts are blocks of the texts' own pool
// (app/BlockPool.h), named by their number, so a text costs no heap allocation and no
// allocation header; longer texts, and every text under the address sanitizer (so that it
// sees each one's life), are heap buffers named by their place in a side table. Texts are
// made and destroyed on one thread, the application's.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "app/BlockPool.h"

class TSharedText {
public:
    TSharedText() = default;
    explicit TSharedText(std::string_view text) { Assign(text); }
    explicit TSharedText(const char* text) : TSharedText(std::string_view(text)) {}
    explicit TSharedText(const std::string& text) : TSharedText(std::string_view(text)) {}
    TSharedText(const TSharedText& other) noexcept : FHandle(other.FHandle) { Share(); }
    TSharedText(TSharedText&& other) noexcept : FHandle(other.FHandle) { other.FHandle = 0; }
    ~TSharedText()
    {
        if (FHandle != 0) Release();
    }

    TSharedText& operator=(const TSharedText& other) noexcept;
    TSharedText& operator=(TSharedText&& other) noexcept;
    TSharedText& operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }
    TSharedText& operator=(const char* text) { return *this = std::string_view(text); }
    TSharedText& operator=(const std::string& text) { return *this = std::string_view(text); }

    std::string_view View() const { return FHandle == 0 ? std::string_view() : std::string_view(Chars(), Buffer()->Size); }
    operator std::string_view() const { return View(); }
    operator std::string() const { return std::string(View()); }
    std::string Str() const { return std::string(View()); }
    // Always ends with a NUL.
    const char* c_str() const { return FHandle == 0 ? "" : Chars(); }
    size_t size() const { return FHandle == 0 ? 0 : Buffer()->Size; }
    bool empty() const { return FHandle == 0; }
    // Whether both hold one buffer (not only equal texts).
    bool SharesWith(const TSharedText& other) const { return FHandle != 0 && FHandle == other.FHandle; }

    friend bool operator==(const TSharedText& a, const TSharedText& b) { return a.FHandle == b.FHandle || a.View() == b.View(); }
    friend bool operator==(const TSharedText& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const TSharedText& a, const std::string& b) { return a.View() == std::string_view(b); }
    friend bool operator==(const TSharedText& a, const char* b) { return a.View() == std::string_view(b); }
    friend std::ostream& operator<<(std::ostream& out, const TSharedText& text);

private:
    struct TBuffer {
        uint32_t Refs;
        uint32_t Size;  // the characters follow, then a NUL
    };
    // A handle with this bit names a heap buffer by its place in the side table; one without,
    // a block of the pool. Pool numbers stay below it: the pool reserves half of what 32 bits
    // of grains reach.
    static constexpr uint32_t kOnHeap = uint32_t(1) << 31;

    static TBuffer* BufferOf(uint32_t handle)
    {
        if ((handle & kOnHeap) != 0) return HeapBuffer(handle);
        return reinterpret_cast<TBuffer*>(FPoolBase + size_t(handle) * TBlockPool::kGrain);
    }
    TBuffer* Buffer() const { return BufferOf(FHandle); }
    const char* Chars() const { return reinterpret_cast<const char*>(Buffer() + 1); }
    void Share() const noexcept
    {
        if (FHandle != 0) ++Buffer()->Refs;
    }
    // Lets go of the buffer (FHandle != 0), freeing it with its last holder; the text is empty.
    void Release() noexcept
    {
        TBuffer* buffer = Buffer();
        if (--buffer->Refs == 0) Free(FHandle, buffer);
        FHandle = 0;
    }
    static void Free(uint32_t handle, TBuffer* buffer) noexcept;
    void Assign(std::string_view text);
    static TBuffer* HeapBuffer(uint32_t handle);
    // The texts' pool, made at the first use.
    static TBlockPool& Pool();
    // What a buffer of a text of textSize bytes takes.
    static size_t BufferBytes(size_t textSize);
    // The handle of a new buffer of bytes.
    static uint32_t NewBuffer(size_t bytes);

    // The pool's base, set when the pool is made, before any handle names a block of it.
    static inline std::byte* FPoolBase = nullptr;
    uint32_t FHandle = 0;  // none for the empty text
};
