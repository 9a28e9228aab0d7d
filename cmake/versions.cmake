# Reads KEY=VALUE lines of cmake/versions.env into CMake variables. Included
# before project(), which takes Sealmoor's version from there.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/versions.env _sealmoor_versions REGEX "^[A-Z_]+=")
foreach(_line IN LISTS _sealmoor_versions)
  string(REGEX MATCH "^([A-Z_]+)=(.*)$" _ "${_line}")
  set(_name "${CMAKE_MATCH_1}")
  set(_value "${CMAKE_MATCH_2}")
  # A value with blanks is quoted for the shell that also reads the file.
  if(_value MATCHES "^\"(.*)\"$")
    set(_value "${CMAKE_MATCH_1}")
  endif()
  set(${_name} "${_value}")
endforeach()

# A version resource holds four numbers of 16 bits each.
if(NOT SEALMOOR_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "SEALMOOR_VERSION in cmake/versions.env must be four numbers: '${SEALMOOR_VERSION}'")
endif()
foreach(_part 1 2 3 4)
  if(CMAKE_MATCH_${_part} GREATER 65535)
    message(FATAL_ERROR "SEALMOOR_VERSION in cmake/versions.env: ${CMAKE_MATCH_${_part}} is over 65535")
  endif()
endforeach()

# A changed version reconfigures, which regenerates what carries it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/versions.env)
