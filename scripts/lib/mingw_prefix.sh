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
