include_guard(GLOBAL)
# Where scripts/deps keeps what it builds and fetches: $SEALMOOR_CACHE, else
# ~/.cache/sealmoor.
if(DEFINED ENV{SEALMOOR_CACHE})
  set(SEALMOOR_CACHE "$ENV{SEALMOOR_CACHE}")
else()
  set(SEALMOOR_CACHE "$ENV{HOME}/.cache/sealmoor")
endif()

# The short hash of a build's recipe (one of our patches and the hardening
# flags every library is compiled with), as scripts/lib/mingw_prefix.sh
# computes it: a changed recipe means another build, and reconfigures.
function(sealmoor_recipe_hash var patch)
  file(READ "${patch}" content)
  string(SHA256 hash "${content}${MINGW_HARDENING_FLAGS}\n")
  string(SUBSTRING "${hash}" 0 8 hash)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
  set(${var} "${hash}" PARENT_SCOPE)
endfunction()

# The folder scripts/deps built the key `key` into (named by the Debian source
# revisions it took), from its record KEY.selected; fails naming what to run.
function(sealmoor_selected_folder var key marker)
  set(record "${SEALMOOR_CACHE}/${key}.selected")
  if(EXISTS "${record}")
    file(STRINGS "${record}" name LIMIT_COUNT 1)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${record}")
  endif()
  if(NOT EXISTS "${record}" OR NOT EXISTS "${SEALMOOR_CACHE}/${name}/${marker}")
    message(FATAL_ERROR "The MinGW build ${key} is missing in ${SEALMOOR_CACHE}: run scripts/deps")
  endif()
  set(${var} "${SEALMOOR_CACHE}/${name}" PARENT_SCOPE)
endfunction()
