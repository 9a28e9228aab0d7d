include_guard(GLOBAL)
# Where scripts/deps keeps what it builds and fetches: $SEALMOOR_CACHE, else
# ~/.cache/sealmoor.
if(DEFINED ENV{SEALMOOR_CACHE})
  set(SEALMOOR_CACHE "$ENV{SEALMOOR_CACHE}")
else()
  set(SEALMOOR_CACHE "$ENV{HOME}/.cache/sealmoor")
endif()

# The short hash of one of our patches that names the cache folder built with
# it, as scripts/lib/mingw_prefix.sh names it: a changed patch means another
# build, and reconfigures.
function(sealmoor_patch_hash var patch)
  file(SHA256 "${patch}" hash)
  string(SUBSTRING "${hash}" 0 8 hash)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
  set(${var} "${hash}" PARENT_SCOPE)
endfunction()
