# The XML parser as the imported target expat::expat: Debian's package when
# building natively, the static MinGW build of scripts/deps for Windows.
include(${CMAKE_CURRENT_LIST_DIR}/deps_cache.cmake)
if(WIN32)
  sealmoor_recipe_hash(_recipe "${CMAKE_CURRENT_LIST_DIR}/../patches/expat-xml-dtd.patch")
  sealmoor_selected_folder(SEALMOOR_EXPAT_PREFIX "expat-${EXPAT_VERSION}-${_recipe}" .complete)
  add_library(expat::expat STATIC IMPORTED)
  set_target_properties(expat::expat PROPERTIES
    IMPORTED_LOCATION "${SEALMOOR_EXPAT_PREFIX}/lib/libexpat.a"
    INTERFACE_INCLUDE_DIRECTORIES "${SEALMOOR_EXPAT_PREFIX}/include"
    # Compiled with the stack protector and checked functions (libssp).
    INTERFACE_LINK_LIBRARIES ssp
    # The static library: no import declarations.
    INTERFACE_COMPILE_DEFINITIONS "XML_STATIC")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat=${EXPAT_VERSION})
  add_library(expat::expat ALIAS PkgConfig::EXPAT)
endif()
