// The pages of a document as PDF readers find them in its page tree, before
// the PDF library's own walk repairs the tree its way. Two families of
// readers are followed, each by its rules:
// - one takes a kid as a page when its /Type is /Page or it has no /Kids,
//   and as a node otherwise; it skips a kid that names a node above it and
//   stops at a kid that is not an indirect object;
// - the other takes a kid as a node when its /Type is /Pages, or when it
//   has no /Type, has /Kids and has no /MediaBox; it finds page N by the
//   nodes' /Count, and a node that it meets again on the way down fails.
// Both show as many pages as the root's /Count says.
#pragma once

#include <cstddef>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

struct ReaderPages {
    // The root's /Count, as both readers take it.
    std::size_t declared = 0;
    // The pages both readers show alike, in order, each an indirect page
    // dictionary (the same one may stand more than once).
    std::vector<QPDFObjectHandle> pages;
    // Numbers (from 1) of the counted pages that the readers show
    // differently, or that one or both of them cannot find.
    std::vector<std::size_t> disputed;
    // The tree is present and says, cleanly, that there are no pages.
    bool emptyTree = false;

    bool Whole() const { return disputed.empty() && pages.size() == declared && declared > 0; }
};

// The pages of the catalog's page tree. Bounded: a tree too large or too
// tangled to follow within the bound has every page disputed.
ReaderPages ReadPagesAsReaders(QPDFObjectHandle catalog);

// The pages beneath the root node's kids [first, last), when that part of
// the tree is plain (its nodes typed /Pages, holding as many pages as their
// /Count says, its pages typed /Page without /Kids, every kid an indirect
// dictionary, no node beneath itself), so that both families show them.
// False otherwise. For reading a tree in parts, each part from a document
// of its own: the parts' pages, in order, are what both families show when
// they add up to the root's /Count.
bool PlainPagesOfKids(QPDFObjectHandle catalog, int first, int last, std::vector<QPDFObjectHandle>& pages);

// Makes the tree say only what the readers found, so that the library's own
// walk of it (which linearization needs) finds the same pages: a page loses
// its /Kids, and kids that are no dictionary or name a node above are
// dropped. Only for a tree whose pages are Whole().
void SettleTreeForLibrary(QPDFObjectHandle catalog);

// The first page number (from 1) where `library` (the library's walk)
// differs from `readers`; 0 when it holds the same pages. A page the
// library copied because it stood twice counts as the same page.
std::size_t FirstDifferentPage(const std::vector<QPDFObjectHandle>& readers,
                               const std::vector<QPDFObjectHandle>& library);
