# Sourced by scripts/deps and scripts/bench (after cmake/versions.env): where
# the MinGW builds of QPDF and libjpeg-turbo live. The folder's name carries
# the versions and a short hash of our patch to QPDF, so that a changed patch
# builds into a folder of its own beside the old one; cmake/qpdf.cmake names
# it the same way.
CACHE_ROOT="${SEALMOOR_CACHE:-$HOME/.cache/sealmoor}"
QPDF_PATCH="$repo/patches/qpdf-aes-runs.patch"
MINGW_PREFIX="$CACHE_ROOT/mingw-qpdf-$QPDF_VERSION-$(sha256sum "$QPDF_PATCH" | cut -c1-8)-jpeg-$JPEG_VERSION"
# The licence files of those two libraries, as their Debian source packages
# carry them, for the downloads' third-party notices; in a folder of their
# own, so that the prefix's name stays what it is.
LICENSE_FOLDER="$CACHE_ROOT/licenses-qpdf-$QPDF_VERSION-jpeg-$JPEG_VERSION"
# expat has a folder of its own, named with its version and a short hash of
# our build fix, so that it never changes QPDF's folder; cmake/expat.cmake
# names it the same way. Its COPYING stays there for the notices.
EXPAT_PATCH="$repo/patches/expat-xml-dtd.patch"
EXPAT_PREFIX="$CACHE_ROOT/expat-$EXPAT_VERSION-$(sha256sum "$EXPAT_PATCH" | cut -c1-8)"
