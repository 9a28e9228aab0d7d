# The PDF library as the imported target qpdf::libqpdf: Debian's package when
# building natively, the static MinGW build of scripts/deps for Windows.
include(${CMAKE_CURRENT_LIST_DIR}/deps_cache.cmake)
if(WIN32)
  sealmoor_patch_hash(_patch_hash "${CMAKE_CURRENT_LIST_DIR}/../patches/qpdf-aes-runs.patch")
  set(SEALMOOR_MINGW_PREFIX "${SEALMOOR_CACHE}/mingw-qpdf-${QPDF_VERSION}-${_patch_hash}-jpeg-${JPEG_VERSION}")
  if(NOT EXISTS "${SEALMOOR_MINGW_PREFIX}/lib/libqpdf.a")
    message(FATAL_ERROR "QPDF for MinGW is missing in ${SEALMOOR_MINGW_PREFIX}: run scripts/deps")
  endif()
  # The licence files of QPDF and libjpeg-turbo for the third-party notices
  # (scripts/lib/mingw_prefix.sh names the folder the same way).
  set(SEALMOOR_LICENSE_DIR "${SEALMOOR_CACHE}/licenses-qpdf-${QPDF_VERSION}-jpeg-${JPEG_VERSION}")
  find_library(SEALMOOR_MINGW_ZLIB NAMES libz.a z REQUIRED)
  add_library(qpdf::libqpdf STATIC IMPORTED)
  set_target_properties(qpdf::libqpdf PROPERTIES
    IMPORTED_LOCATION "${SEALMOOR_MINGW_PREFIX}/lib/libqpdf.a"
    INTERFACE_INCLUDE_DIRECTORIES "${SEALMOOR_MINGW_PREFIX}/include"
    INTERFACE_COMPILE_DEFINITIONS "POINTERHOLDER_TRANSITION=4"
    INTERFACE_LINK_LIBRARIES "${SEALMOOR_MINGW_PREFIX}/lib/libjpeg.a;${SEALMOOR_MINGW_ZLIB};advapi32")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf=${QPDF_VERSION})
  add_library(qpdf::libqpdf ALIAS PkgConfig::QPDF)
  target_compile_definitions(PkgConfig::QPDF INTERFACE POINTERHOLDER_TRANSITION=4)
endif()
