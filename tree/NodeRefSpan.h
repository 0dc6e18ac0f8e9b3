#pragma once
// A run of 32-bit node references read as node pointers: what a child array or a child order
// holds, iterable and indexable like a span of pointers. A reference is an offset from the
// base of the nodes' reservation in units of 2^Shift bytes.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>

namespace detail {

template <class T, int Shift>
class TNodeRefSpan {
public:
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T*;

        iterator() = default;
        iterator(const uint32_t* at, std::byte* base) : FAt(at), FBase(base) {}

        T* operator*() const { return Node(FBase, *FAt); }
        T* operator[](difference_type n) const { return Node(FBase, FAt[n]); }
        iterator& operator++()
        {
            ++FAt;
            return *this;
        }
        iterator operator++(int)
        {
            iterator was = *this;
            ++FAt;
            return was;
        }
        iterator& operator--()
        {
            --FAt;
            return *this;
        }
        iterator operator--(int)
        {
            iterator was = *this;
            --FAt;
            return was;
        }
        iterator& operator+=(difference_type n)
        {
            FAt += n;
            return *this;
        }
        iterator& operator-=(difference_type n)
        {
            FAt -= n;
            return *this;
        }
        friend iterator operator+(iterator it, difference_type n) { return it += n; }
        friend iterator operator+(difference_type n, iterator it) { return it += n; }
        friend iterator operator-(iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const iterator& a, const iterator& b) { return a.FAt - b.FAt; }
        friend bool operator==(const iterator& a, const iterator& b) { return a.FAt == b.FAt; }
        friend auto operator<=>(const iterator& a, const iterator& b) { return a.FAt <=> b.FAt; }

    private:
        const uint32_t* FAt = nullptr;
        std::byte* FBase = nullptr;
    };
    using value_type = T*;
    using size_type = size_t;
    using const_iterator = iterator;

    TNodeRefSpan() = default;
    TNodeRefSpan(const uint32_t* refs, size_t size, std::byte* base) : FRefs(refs), FSize(size), FBase(base) {}

    iterator begin() const { return {FRefs, FBase}; }
    iterator end() const { return {FRefs + FSize, FBase}; }
    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    T* operator[](size_t i) const { return Node(FBase, FRefs[i]); }
    T* front() const { return (*this)[0]; }
    T* back() const { return (*this)[FSize - 1]; }
    // The references themselves, for walks that keep many spans of one tree at once.
    const uint32_t* Refs() const { return FRefs; }
    std::byte* Base() const { return FBase; }

    static T* Node(std::byte* base, uint32_t ref)
    {
        return std::launder(reinterpret_cast<T*>(base + (static_cast<size_t>(ref) << Shift)));
    }

private:
    const uint32_t* FRefs = nullptr;
    size_t FSize = 0;
    std::byte* FBase = nullptr;
};

}  // namespace detail
