#include "protect/reader_pages.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <qpdf/QPDFObjGen.hh>

namespace {

// Steps (kids looked at) all walks of one tree may take together.
constexpr std::size_t kStepBudget = 20'000'000;
// Nodes above a page; deeper trees are not followed.
constexpr std::size_t kMaxDepth = 256;

// A key of something that may be no dictionary: the library warns when
// asked a key of a non-dictionary.
QPDFObjectHandle Key(QPDFObjectHandle object, const char* key) {
    return object.isInitialized() && object.isDictionary() ? object.getKey(key) : QPDFObjectHandle::newNull();
}

bool Has(QPDFObjectHandle object, const char* key) { return object.isDictionary() && object.hasKey(key); }

// A number as both readers read a count: an integer, or a real cut to one.
long long CountOf(QPDFObjectHandle object) {
    if (object.isInteger()) return object.getIntValue();
    if (object.isReal()) {
        const double value = object.getNumericValue();
        return std::isfinite(value) && std::fabs(value) < 1e15 ? static_cast<long long>(value) : 0;
    }
    return 0;
}

bool Same(QPDFObjectHandle a, QPDFObjectHandle b) {
    return a.isInitialized() && b.isInitialized() && a.isIndirect() && b.isIndirect() && a.getObjGen() == b.getObjGen();
}

// The first family: pages in tree order, each kid looked at once per path.
std::vector<QPDFObjectHandle> FirstFamilyPages(QPDFObjectHandle root, std::size_t count, std::size_t& budget) {
    std::vector<QPDFObjectHandle> pages;
    struct Level {
        QPDFObjectHandle node;
        int next;
    };
    std::vector<Level> stack{{root, 0}};
    while (!stack.empty() && pages.size() < count) {
        if (budget == 0) return pages;
        --budget;
        Level& top = stack.back();
        QPDFObjectHandle kids = Key(top.node, "/Kids");
        if (!kids.isArray()) break;  // it stops here
        if (top.next >= kids.getArrayNItems()) {
            stack.pop_back();
            continue;
        }
        QPDFObjectHandle kid = kids.getArrayItem(top.next++);
        if (!kid.isIndirect()) break;  // it stops at a direct kid
        const bool above = std::any_of(stack.begin(), stack.end(), [&kid](const Level& level) {
            return level.node.isIndirect() && level.node.getObjectID() == kid.getObjectID();
        });
        if (above || !kid.isDictionary()) continue;
        if (Key(kid, "/Type").isNameAndEquals("/Page") || !kid.hasKey("/Kids")) {
            pages.push_back(kid);
        } else if (stack.size() < kMaxDepth) {
            stack.push_back({kid, 0});
        } else {
            break;
        }
    }
    return pages;
}

bool IsSecondFamilyNode(QPDFObjectHandle kid) {
    if (Has(kid, "/Type")) return Key(kid, "/Type").isNameAndEquals("/Pages");
    return Has(kid, "/Kids") && !Key(kid, "/Kids").isNull() && !Has(kid, "/MediaBox");
}

// The second family's page `index` found the way it finds it, by counts;
// null where it finds none.
QPDFObjectHandle SecondFamilyPage(QPDFObjectHandle root, long long index, std::size_t& budget) {
    QPDFObjectHandle node = root;
    long long skip = index;
    std::set<int> marks;
    for (std::size_t depth = 0; depth < kMaxDepth; ++depth) {
        QPDFObjectHandle kids = Key(node, "/Kids");
        const int length = kids.isArray() ? kids.getArrayNItems() : 0;
        if (length == 0) return QPDFObjectHandle();
        if (node.isIndirect() && !marks.insert(node.getObjectID()).second) return QPDFObjectHandle();
        bool descended = false;
        for (int i = 0; i < length; ++i) {
            if (budget == 0) return QPDFObjectHandle();
            --budget;
            QPDFObjectHandle kid = kids.getArrayItem(i);
            if (IsSecondFamilyNode(kid)) {
                const long long count = CountOf(Key(kid, "/Count"));
                if (skip < count) {
                    node = kid;
                    descended = true;
                    break;
                }
                skip -= count;
            } else if (skip == 0) {
                return kid;
            } else {
                --skip;
            }
        }
        if (!descended) return QPDFObjectHandle();
    }
    return QPDFObjectHandle();
}

// The second family's pages in tree order, when every node's /Count says
// how many pages lie under it (then finding page N by counts lands where
// the walk does). False when a count does not, or at a loop.
bool SecondFamilyWalk(QPDFObjectHandle node, std::set<int>& path, std::vector<QPDFObjectHandle>& pages,
                      std::size_t limit, std::size_t& budget) {
    QPDFObjectHandle kids = Key(node, "/Kids");
    const int length = kids.isArray() ? kids.getArrayNItems() : 0;
    if (length == 0 || path.size() >= kMaxDepth) return false;
    if (node.isIndirect() && !path.insert(node.getObjectID()).second) return false;
    bool consistent = true;
    for (int i = 0; i < length && consistent && pages.size() < limit; ++i) {
        if (budget == 0) return false;
        --budget;
        QPDFObjectHandle kid = kids.getArrayItem(i);
        if (!IsSecondFamilyNode(kid)) {
            pages.push_back(kid);
            continue;
        }
        const long long count = CountOf(Key(kid, "/Count"));
        if (count <= 0) continue;  // passed over whatever it holds
        const std::size_t before = pages.size();
        consistent = SecondFamilyWalk(kid, path, pages, limit, budget) &&
                     (pages.size() >= limit || pages.size() - before == static_cast<std::size_t>(count));
    }
    if (node.isIndirect()) path.erase(node.getObjectID());
    return consistent;
}

std::vector<QPDFObjectHandle> SecondFamilyPages(QPDFObjectHandle root, std::size_t count, std::size_t& budget) {
    std::vector<QPDFObjectHandle> pages;
    std::set<int> path;
    if (SecondFamilyWalk(root, path, pages, count, budget)) {
        if (pages.size() > count) pages.resize(count);
        return pages;
    }
    pages.clear();
    for (std::size_t i = 0; i < count && budget > 0; ++i) {
        pages.push_back(SecondFamilyPage(root, static_cast<long long>(i), budget));
    }
    return pages;
}

// A tree that both families read alike, walked once: every node has a
// non-empty /Kids array, every kid is an indirect dictionary, either a page
// (/Type /Page, no /Kids) or a node (/Type /Pages with /Kids) whose /Count
// is the number of pages beneath it, and no node lies beneath itself. Both
// families then show the pages of this depth-first walk. False, with
// `pages` in any state, as soon as the tree is anything else: the families
// are then followed one by one.
// Only the kids [first, last) of `node` when `last` is not -1.
bool PlainTreeWalk(QPDFObjectHandle node, std::vector<int>& path, std::vector<QPDFObjectHandle>& pages,
                   std::size_t& budget, int first = 0, int last = -1) {
    QPDFObjectHandle kids = Key(node, "/Kids");
    const int length = kids.isArray() ? kids.getArrayNItems() : 0;
    if (length == 0 || path.size() >= kMaxDepth) return false;
    if (node.isIndirect()) {
        if (std::find(path.begin(), path.end(), node.getObjectID()) != path.end()) return false;
        path.push_back(node.getObjectID());
    }
    if (last < 0 || last > length) last = length;
    for (int i = first; i < last; ++i) {
        if (budget == 0) return false;
        --budget;
        QPDFObjectHandle kid = kids.getArrayItem(i);
        if (!kid.isIndirect() || !kid.isDictionary()) return false;
        QPDFObjectHandle type = kid.getKey("/Type");
        const bool hasKids = kid.hasKey("/Kids");
        if (type.isNameAndEquals("/Page") && !hasKids) {
            pages.push_back(kid);
            continue;
        }
        if (!type.isNameAndEquals("/Pages") || !hasKids) return false;
        const long long count = CountOf(kid.getKey("/Count"));
        const std::size_t before = pages.size();
        if (count <= 0 || !PlainTreeWalk(kid, path, pages, budget) ||
            pages.size() - before != static_cast<std::size_t>(count)) {
            return false;
        }
    }
    if (node.isIndirect()) path.pop_back();
    return true;
}

bool PlainTreePages(QPDFObjectHandle root, std::size_t count, std::vector<QPDFObjectHandle>& pages) {
    std::size_t budget = kStepBudget;
    std::vector<int> path;
    return PlainTreeWalk(root, path, pages, budget) && pages.size() == count;
}

}  // namespace

ReaderPages ReadPagesAsReaders(QPDFObjectHandle catalog) {
    ReaderPages result;
    QPDFObjectHandle root = Key(catalog, "/Pages");
    if (!root.isDictionary()) return result;
    QPDFObjectHandle countObject = Key(root, "/Count");
    const long long count = CountOf(countObject);
    QPDFObjectHandle kids = Key(root, "/Kids");
    result.emptyTree = kids.isArray() && kids.getArrayNItems() == 0 && count == 0 &&
                       (countObject.isNull() || countObject.isInteger());
    if (count <= 0) return result;
    // Neither reader shows more pages than the file could hold.
    if (count > static_cast<long long>(kStepBudget)) {
        result.declared = static_cast<std::size_t>(count);
        return result;
    }
    result.declared = static_cast<std::size_t>(count);
    // Most trees are plain: one walk finds what both families show.
    if (PlainTreePages(root, result.declared, result.pages)) return result;
    result.pages.clear();
    std::size_t budget = kStepBudget;
    const std::vector<QPDFObjectHandle> first = FirstFamilyPages(root, result.declared, budget);
    const std::vector<QPDFObjectHandle> second = SecondFamilyPages(root, result.declared, budget);
    for (std::size_t i = 0; i < result.declared; ++i) {
        const bool agreed = budget > 0 && i < first.size() && i < second.size() && Same(first[i], second[i]);
        if (agreed) {
            result.pages.push_back(first[i]);
        } else {
            result.disputed.push_back(i + 1);
        }
    }
    return result;
}

bool PlainPagesOfKids(QPDFObjectHandle catalog, int first, int last, std::vector<QPDFObjectHandle>& pages) {
    pages.clear();
    std::size_t budget = kStepBudget;
    std::vector<int> path;
    return PlainTreeWalk(Key(catalog, "/Pages"), path, pages, budget, first, last);
}

void SettleTreeForLibrary(QPDFObjectHandle catalog) {
    QPDFObjectHandle root = Key(catalog, "/Pages");
    if (!root.isDictionary()) return;
    std::vector<QPDFObjectHandle> path;
    std::set<QPDFObjGen> settled;
    // Depth first, as the first family walks; a node shared by two parents
    // is settled once.
    std::vector<std::pair<QPDFObjectHandle, int>> stack{{root, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        QPDFObjectHandle kids = Key(node, "/Kids");
        if (next == 0) {
            if (node.isIndirect() && !settled.insert(node.getObjGen()).second) {
                stack.pop_back();
                continue;
            }
            if (kids.isArray()) {
                std::vector<QPDFObjectHandle> kept;
                for (QPDFObjectHandle kid : kids.getArrayAsVector()) {
                    const bool above = std::any_of(stack.begin(), stack.end(), [&kid](const auto& level) {
                        return kid.isIndirect() && level.first.isIndirect() &&
                               level.first.getObjectID() == kid.getObjectID();
                    });
                    if (kid.isDictionary() && !above) kept.push_back(kid);
                }
                if (kept.size() != static_cast<std::size_t>(kids.getArrayNItems())) {
                    node.replaceKey("/Kids", QPDFObjectHandle::newArray(kept));
                    kids = node.getKey("/Kids");
                }
            }
        }
        if (!kids.isArray() || next >= kids.getArrayNItems()) {
            stack.pop_back();
            continue;
        }
        QPDFObjectHandle kid = kids.getArrayItem(next++);
        if (Key(kid, "/Type").isNameAndEquals("/Page")) {
            if (kid.hasKey("/Kids")) kid.removeKey("/Kids");
        } else if (kid.hasKey("/Kids") && stack.size() < kMaxDepth) {
            stack.push_back({kid, 0});
        }
    }
}

std::size_t FirstDifferentPage(const std::vector<QPDFObjectHandle>& readers,
                               const std::vector<QPDFObjectHandle>& library) {
    std::set<QPDFObjGen> seen;
    for (std::size_t i = 0; i < readers.size(); ++i) {
        if (i >= library.size()) return i + 1;
        QPDFObjectHandle page = readers[i];
        QPDFObjectHandle found = library[i];
        const bool again = !seen.insert(page.getObjGen()).second;
        if (Same(page, found)) continue;
        // The library's copy of a page that stands twice keeps its contents.
        const bool copied = again && found.isDictionary() &&
                            Key(found, "/Contents").unparse() == Key(page, "/Contents").unparse();
        if (!copied) return i + 1;
    }
    return 0;
}
