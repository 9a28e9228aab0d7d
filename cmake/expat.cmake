# The XML parser as the imported target expat::expat: Debian's package when
# building natively, the static MinGW build of scripts/deps for Windows.
if(WIN32)
  if(DEFINED ENV{SEALMOOR_CACHE})
    set(_cache "$ENV{SEALMOOR_CACHE}")
  else()
    set(_cache "$ENV{HOME}/.cache/sealmoor")
  endif()
  # Named as scripts/lib/mingw_prefix.sh names it: with a short hash of our
  # build fix, so that a changed fix means another build.
  set(_fix "${CMAKE_CURRENT_LIST_DIR}/../patches/expat-xml-dtd.patch")
  file(SHA256 "${_fix}" _fix_hash)
  string(SUBSTRING "${_fix_hash}" 0 8 _fix_hash)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_fix}")
  set(SEALMOOR_EXPAT_PREFIX "${_cache}/expat-${EXPAT_VERSION}-${_fix_hash}")
  if(NOT EXISTS "${SEALMOOR_EXPAT_PREFIX}/.complete")
    message(FATAL_ERROR "expat for MinGW is missing in ${SEALMOOR_EXPAT_PREFIX}: run scripts/deps")
  endif()
  add_library(expat::expat STATIC IMPORTED)
  set_target_properties(expat::expat PROPERTIES
    IMPORTED_LOCATION "${SEALMOOR_EXPAT_PREFIX}/lib/libexpat.a"
    INTERFACE_INCLUDE_DIRECTORIES "${SEALMOOR_EXPAT_PREFIX}/include"
    # The static library: no import declarations.
    INTERFACE_COMPILE_DEFINITIONS "XML_STATIC")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat=${EXPAT_VERSION})
  add_library(expat::expat ALIAS PkgConfig::EXPAT)
endif()
