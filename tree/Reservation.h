#pragma once
// Address space for one of a tree's stores, reserved once and made usable from its start in
// growing steps. Everything in it keeps its address, and a store can name its contents by
// 32-bit offsets from Base instead of pointers. Reserving takes no memory: a step is only
// charged when it is made usable, so a machine that does not overcommit is charged what the
// store uses, not what it may grow to.
#include <cstddef>

namespace detail {

// The size of a huge page, and what a reservation starts on.
constexpr size_t kHugePageBytes = size_t(2) << 20;
// What a store of a tree reserves at least where the address space is limited.
constexpr size_t kLeastReservation = size_t(64) << 20;

class TReservation {
public:
    TReservation() = default;
    TReservation(const TReservation&) = delete;
    TReservation& operator=(const TReservation&) = delete;
    ~TReservation() { Release(); }

    // Reserves bytes of address space (whole pages), starting on a 2 MiB boundary; nothing is
    // usable yet. Where the process's address space is limited (ulimit -v), half as much and so
    // on down to least bytes (Size says what was had): the store then fills up sooner. Raises
    // std::bad_alloc when not even least is granted.
    void Reserve(size_t bytes, size_t least);
    void Reserve(size_t bytes) { Reserve(bytes, bytes); }
    bool Reserved() const { return FBase != nullptr; }
    std::byte* Base() const { return FBase; }
    // Makes at least the first bytes usable: steps double from one page to 2 MiB and are 2 MiB
    // from then on (offered huge pages), so that a small store stays small. Raises
    // std::bad_alloc beyond the reservation or when the system refuses.
    void Commit(size_t bytes);
    // Bytes usable so far (what the store took from the system).
    size_t Committed() const { return FCommitted; }
    size_t Size() const { return FSize; }
    // Gives the whole reservation back.
    void Release();

private:
    std::byte* FBase = nullptr;
    size_t FSize = 0;
    size_t FCommitted = 0;
};

}  // namespace detail
