// One owner for every kind of handle the system hands out: it closes what it
// holds when it goes, cannot be copied, and can be moved. A kind is told by
// its traits:
//
//   struct SomeTraits {
//       using Handle = ...;            // what the system hands out
//       static Handle Empty();         // the value that holds nothing
//       static bool Holds(Handle h);   // false for every form of "none" the system uses
//       void Close(Handle h) const;    // frees a handle that Holds (may be static)
//   };
//
// Traits with state (the window a device context belongs to) travel with
// the handle they close. The kinds of the system are in system_handles_win.h.
#pragma once

#include <utility>

template <typename Traits>
class HandleOwner {
public:
    using Handle = typename Traits::Handle;

    HandleOwner() = default;
    explicit HandleOwner(Handle owned, Traits closer = Traits()) : traits(std::move(closer)), handle(owned) {}
    ~HandleOwner() { Reset(); }
    HandleOwner(const HandleOwner&) = delete;
    HandleOwner& operator=(const HandleOwner&) = delete;
    HandleOwner(HandleOwner&& other) noexcept : traits(other.traits), handle(other.Release()) {}
    HandleOwner& operator=(HandleOwner&& other) noexcept {
        if (this != &other) Reset(other.Release(), other.traits);
        return *this;
    }

    bool IsValid() const { return Traits::Holds(handle); }
    explicit operator bool() const { return IsValid(); }
    Handle Get() const { return handle; }
    const Traits& GetTraits() const { return traits; }

    // Closes what it holds, then holds `owned` (by default nothing).
    void Reset(Handle owned = Traits::Empty()) {
        const Handle old = std::exchange(handle, owned);
        if (Traits::Holds(old)) traits.Close(old);
    }
    void Reset(Handle owned, Traits closer) {
        Reset();
        traits = std::move(closer);
        handle = owned;
    }
    // Gives the handle up without closing it: the caller owns it now.
    Handle Release() { return std::exchange(handle, Traits::Empty()); }
    // For a function that hands out a handle through a pointer: closes what
    // it holds and lends its place.
    Handle* Receive() {
        Reset();
        return &handle;
    }

private:
    Traits traits;
    Handle handle = Traits::Empty();
};
