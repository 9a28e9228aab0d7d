# The fuzz build (SEALMOOR_FUZZ, the `fuzz` preset): clang, and QPDF as
# scripts/deps fuzz builds it, instrumented for the fuzzer's coverage and the
# sanitizers like our own code, in place of Debian's libqpdf. The folder's
# name is scripts/lib/fuzz_qpdf.sh's.
include(${CMAKE_CURRENT_LIST_DIR}/deps_cache.cmake)
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SEALMOOR_FUZZ needs clang on Linux: configure with the fuzz preset")
endif()
set(SEALMOOR_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
set(SEALMOOR_FUZZ_QPDF_PREFIX "${SEALMOOR_CACHE}/fuzz-qpdf-${QPDF_VERSION}-clang14-fuzzer-no-link-address-undefined")
if(NOT EXISTS "${SEALMOOR_FUZZ_QPDF_PREFIX}/.complete")
  message(FATAL_ERROR "QPDF for fuzzing is missing in ${SEALMOOR_FUZZ_QPDF_PREFIX}: run scripts/deps fuzz")
endif()
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
add_library(qpdf::libqpdf STATIC IMPORTED)
set_target_properties(qpdf::libqpdf PROPERTIES
  IMPORTED_LOCATION "${SEALMOOR_FUZZ_QPDF_PREFIX}/lib/libqpdf.a"
  INTERFACE_INCLUDE_DIRECTORIES "${SEALMOOR_FUZZ_QPDF_PREFIX}/include"
  INTERFACE_COMPILE_DEFINITIONS "POINTERHOLDER_TRANSITION=4"
  INTERFACE_LINK_LIBRARIES "JPEG::JPEG;ZLIB::ZLIB")
