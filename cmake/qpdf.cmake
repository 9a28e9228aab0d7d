# The PDF library as the imported target qpdf::libqpdf: Debian's package when
# building natively, the static MinGW build of scripts/deps for Windows.
include(${CMAKE_CURRENT_LIST_DIR}/deps_cache.cmake)
if(WIN32)
  sealmoor_recipe_hash(_recipe "${CMAKE_CURRENT_LIST_DIR}/../patches/qpdf-aes-runs.patch")
  sealmoor_selected_folder(SEALMOOR_MINGW_PREFIX "mingw-qpdf-${QPDF_VERSION}-jpeg-${JPEG_VERSION}-${_recipe}"
                           lib/libqpdf.a)
  # The licence files of QPDF and libjpeg-turbo, from the sources they were
  # built from, for the third-party notices.
  set(SEALMOOR_LICENSE_DIR "${SEALMOOR_MINGW_PREFIX}/licenses")
  find_library(SEALMOOR_MINGW_ZLIB NAMES libz.a z REQUIRED)
  add_library(qpdf::libqpdf STATIC IMPORTED)
  set_target_properties(qpdf::libqpdf PROPERTIES
    IMPORTED_LOCATION "${SEALMOOR_MINGW_PREFIX}/lib/libqpdf.a"
    INTERFACE_INCLUDE_DIRECTORIES "${SEALMOOR_MINGW_PREFIX}/include"
    INTERFACE_COMPILE_DEFINITIONS "POINTERHOLDER_TRANSITION=4"
    # libssp: the stack protector's and the checked functions' run-time, which
    # the libraries are compiled for (MINGW_HARDENING_FLAGS).
    INTERFACE_LINK_LIBRARIES "${SEALMOOR_MINGW_PREFIX}/lib/libjpeg.a;${SEALMOOR_MINGW_ZLIB};advapi32;ssp")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf=${QPDF_VERSION})
  add_library(qpdf::libqpdf ALIAS PkgConfig::QPDF)
  target_compile_definitions(PkgConfig::QPDF INTERFACE POINTERHOLDER_TRANSITION=4)
endif()
