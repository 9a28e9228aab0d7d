# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154  # sets what its callers use; $repo is theirs
# Sourced by scripts/deps and scripts/bench (after cmake/versions.env): where
# the MinGW builds of QPDF with libjpeg-turbo, and of expat, live.
#
# A build is known by its key: the pinned versions and a short hash of its
# recipe (our patch and the hardening flags every library is compiled with),
# which cmake/deps_cache.cmake computes the same way. scripts/deps builds each
# key from the newest Debian source revision the archive serves, into a
# folder named by those revisions, and records the folder in KEY.selected;
# a security update of a source thus builds a folder of its own, and CMake
# reads the record.
CACHE_ROOT="${SEALMOOR_CACHE:-$HOME/.cache/sealmoor}"
QPDF_PATCH="$repo/patches/qpdf-aes-runs.patch"
EXPAT_PATCH="$repo/patches/expat-xml-dtd.patch"

# recipe_hash PATCH: the short hash naming a build made with PATCH and the flags.
recipe_hash() {
  { cat "$1"; printf '%s\n' "$MINGW_HARDENING_FLAGS"; } | sha256sum | cut -c1-8
}
QPDF_KEY="mingw-qpdf-$QPDF_VERSION-jpeg-$JPEG_VERSION-$(recipe_hash "$QPDF_PATCH")"
EXPAT_KEY="expat-$EXPAT_VERSION-$(recipe_hash "$EXPAT_PATCH")"

# selected_folder KEY: the folder recorded for KEY, or nothing.
selected_folder() {
  local name
  name="$(cat "$CACHE_ROOT/$1.selected" 2>/dev/null)" || return 0
  printf '%s\n' "$CACHE_ROOT/$name"
}
