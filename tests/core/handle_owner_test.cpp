/*
 * Checks when HandleOwner closes a handle, and with which window, by giving it traits that log
 * each close instead of calling the system. Each row works on its owners inside a lambda, so they
 * are destroyed when it returns, and the loop then compares the log with the closes expected. The
 * log is one global shared by the rows, so it has to be emptied before each.
 */
#include "handles/handle_owner.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every close, as "window:handle", in order.
std::vector<std::string> closes;

// Handles are numbers: 0 and -1 are the two forms of "none", as null and
// INVALID_HANDLE_VALUE are for kernel handles. The window travels with the
// handle, as a window's device context needs it.
struct FakeTraits {
    using Handle = int;
    static int Empty() { return 0; }
    static bool Holds(int h) { return h != 0 && h != -1; }
    // Logs the window held by the traits that do the closing: 5 under window 3 gives "3:5", so a
    // close through the wrong owner's traits shows.
    void Close(int h) const { closes.push_back(std::to_string(window) + ":" + std::to_string(h)); }
    int window = 0;
};
using Owner = HandleOwner<FakeTraits>;

TEST(HandleOwner, ClosesEachHandleOnceWhateverHappensToIt) {
    struct Case {
        const char* name;
        std::function<void()> steps;
        std::vector<std::string> closed;  // by the end of the steps, owners gone
    };
    const Case cases[] = {
        {"goes out of scope", [] { Owner a(5); }, {"0:5"}},
        {"holds nothing, in either form", [] { Owner none, zero(0), invalid(-1); }, {}},
        {"reset closes the old and holds the new",
         [] {
             Owner a(5);
             a.Reset(6);
             // Read in mid-row to fix the moment: 5 closes inside Reset, not when `a` goes out of
             // scope.
             EXPECT_EQ(closes, (std::vector<std::string>{"0:5"}));
             EXPECT_EQ(a.Get(), 6);
         },
         {"0:5", "0:6"}},
        {"reset to nothing, twice",
         [] {
             Owner a(5);
             a.Reset();
             a.Reset();
             EXPECT_FALSE(a.IsValid());
         },
         {"0:5"}},
        {"release hands it over unclosed",
         [] {
             Owner a(5);
             EXPECT_EQ(a.Release(), 5);
             EXPECT_FALSE(a);
         },
         {}},
        {"moved out of, the old owner closes nothing",
         [] {
             Owner a(5, FakeTraits{3});
             Owner b(std::move(a));
             EXPECT_FALSE(a.IsValid());
             EXPECT_EQ(b.Get(), 5);
             EXPECT_EQ(b.GetTraits().window, 3);
         },
         {"3:5"}},
        {"moved onto, the target's own handle closes first with its own window",
         [] {
             Owner a(5, FakeTraits{3});
             Owner b(6, FakeTraits{4});
             b = std::move(a);
             EXPECT_EQ(closes, (std::vector<std::string>{"4:6"}));
         },
         {"4:6", "3:5"}},
        {"moved onto itself, nothing closes",
         [] {
             Owner a(5);
             // `same` is `a` itself; an assignment that closed its target first would log "0:5"
             // here and lose the handle.
             Owner& same = a;
             a = std::move(same);
             EXPECT_TRUE(closes.empty());
             EXPECT_EQ(a.Get(), 5);
         },
         {"0:5"}},
        {"received through a pointer, the old one closed first",
         [] {
             // Receive closes 5 before 7 is stored; the later "0:7" shows that the pointer leads
             // into the owner.
             Owner a(5);
             *a.Receive() = 7;
             EXPECT_EQ(closes, (std::vector<std::string>{"0:5"}));
         },
         {"0:5", "0:7"}},
        {"reset with a new window closes with the old one",
         [] {
             Owner a(5, FakeTraits{1});
             a.Reset(6, FakeTraits{2});
         },
         {"1:5", "2:6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closes.clear();
        c.steps();
        EXPECT_EQ(closes, c.closed);
    }
}

}  // namespace
