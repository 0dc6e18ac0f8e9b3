#pragma once
// A UTF-8 text held by a handle of one pointer: copies share one buffer until one of them is
// assigned (an item's name and its String are the same text in a new tree, so a million items
// keep one copy each). Buffers of short texts come from chunks of equal slots, so a text costs
// no heap allocation and no allocation header. Texts are made and destroyed on one thread, the
// application's.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class TSharedText {
public:
    TSharedText() = default;
    explicit TSharedText(std::string_view text) { Assign(text); }
    explicit TSharedText(const char* text) : TSharedText(std::string_view(text)) {}
    explicit TSharedText(const std::string& text) : TSharedText(std::string_view(text)) {}
    TSharedText(const TSharedText& other) noexcept : FBuffer(other.FBuffer) { Share(); }
    TSharedText(TSharedText&& other) noexcept : FBuffer(other.FBuffer) { other.FBuffer = nullptr; }
    ~TSharedText() { Release(); }

    TSharedText& operator=(const TSharedText& other) noexcept;
    TSharedText& operator=(TSharedText&& other) noexcept;
    TSharedText& operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }
    TSharedText& operator=(const char* text) { return *this = std::string_view(text); }
    TSharedText& operator=(const std::string& text) { return *this = std::string_view(text); }

    std::string_view View() const { return FBuffer == nullptr ? std::string_view() : std::string_view(Chars(), FBuffer->Size); }
    operator std::string_view() const { return View(); }
    operator std::string() const { return std::string(View()); }
    std::string Str() const { return std::string(View()); }
    // Always ends with a NUL.
    const char* c_str() const { return FBuffer == nullptr ? "" : Chars(); }
    size_t size() const { return FBuffer == nullptr ? 0 : FBuffer->Size; }
    bool empty() const { return FBuffer == nullptr; }
    // Whether both hold one buffer (not only equal texts).
    bool SharesWith(const TSharedText& other) const { return FBuffer != nullptr && FBuffer == other.FBuffer; }

    friend bool operator==(const TSharedText& a, const TSharedText& b) { return a.FBuffer == b.FBuffer || a.View() == b.View(); }
    friend bool operator==(const TSharedText& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const TSharedText& a, const std::string& b) { return a.View() == std::string_view(b); }
    friend bool operator==(const TSharedText& a, const char* b) { return a.View() == std::string_view(b); }
    friend std::ostream& operator<<(std::ostream& out, const TSharedText& text);

private:
    struct TBuffer {
        uint32_t Refs;
        uint32_t Size;  // the characters follow, then a NUL
    };
    const char* Chars() const { return reinterpret_cast<const char*>(FBuffer + 1); }
    void Share() noexcept
    {
        if (FBuffer != nullptr) ++FBuffer->Refs;
    }
    void Release() noexcept;
    void Assign(std::string_view text);

    TBuffer* FBuffer = nullptr;  // none for the empty text
};
