# shellcheck shell=bash
# Sourced by scripts/deps and scripts/fuzz (after cmake/versions.env and
# scripts/lib/mingw_prefix.sh): QPDF built natively with clang and the
# fuzzer's coverage and the sanitizers, for the fuzz targets alone (Debian's
# libqpdf is not instrumented, so a fuzzer linked with it sees only our code).
# The folder's name carries the version and the flags; cmake/fuzz.cmake names
# it the same way.
FUZZ_QPDF_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
FUZZ_QPDF_PREFIX="$CACHE_ROOT/fuzz-qpdf-$QPDF_VERSION-clang14-fuzzer-no-link-address-undefined"
# shellcheck disable=SC2034 # read by scripts/deps
FUZZ_PKGS=(clang-14 libfuzzer-14-dev zlib1g-dev libjpeg62-turbo-dev)

# Builds the static library into FUZZ_QPDF_PREFIX from Debian's source (the
# same as the native build's libqpdf), with QPDF's own crypto so that no
# uninstrumented library is linked beside it. Uses add_deb_src,
# fetch_qpdf_source and quiet of scripts/deps.
build_fuzz_qpdf() {
  [ -f "$FUZZ_QPDF_PREFIX/.complete" ] && return 0
  mkdir -p "$CACHE_ROOT"
  (
    exec 9>"$FUZZ_QPDF_PREFIX.lock"
    flock 9
    [ -f "$FUZZ_QPDF_PREFIX/.complete" ] && exit 0
    add_deb_src
    work="$CACHE_ROOT/fuzz-build-$$"
    rm -rf "$work" "$FUZZ_QPDF_PREFIX"
    mkdir -p "$work" "$FUZZ_QPDF_PREFIX/lib"
    trap 'rm -rf "$work"' EXIT
    cd "$work" || exit 1
    echo "deps: fetching Debian's source of qpdf for the fuzz build"
    fetch_qpdf_source
    src=$(ls -d qpdf-"${QPDF_VERSION}"*/ | head -n1)
    test -n "$src"
    echo "deps: building qpdf $QPDF_VERSION with $FUZZ_QPDF_FLAGS"
    quiet cmake -S "$src" -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DCMAKE_C_FLAGS="$FUZZ_QPDF_FLAGS -fno-omit-frame-pointer" \
      -DCMAKE_CXX_FLAGS="$FUZZ_QPDF_FLAGS -fno-omit-frame-pointer -include cstdint" \
      -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DUSE_IMPLICIT_CRYPTO=OFF -DREQUIRE_CRYPTO_NATIVE=ON \
      -DBUILD_DOC=OFF -DINSTALL_EXAMPLES=OFF -DINSTALL_MANUAL=OFF
    quiet cmake --build build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-3}" --target libqpdf
    cp -r "$src/include" "$FUZZ_QPDF_PREFIX/"
    find build -name 'libqpdf*.a' -exec cp {} "$FUZZ_QPDF_PREFIX/lib/libqpdf.a" \;
    test -f "$FUZZ_QPDF_PREFIX/lib/libqpdf.a"
    touch "$FUZZ_QPDF_PREFIX/.complete"
    echo "deps: instrumented qpdf ready in $FUZZ_QPDF_PREFIX"
  )
}
