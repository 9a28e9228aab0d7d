# Helpers shared by every target of our own.

# Warnings for our own code only; dependencies keep their own flags.
function(sealmoor_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(SEALMOOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Hardened: a canary in every function with an array or an address taken
  # of a local, and the C library's checked forms of memcpy, strcpy,
  # snprintf... where the compiler knows the buffer's size (that needs the
  # optimiser, so not in a Debug build). Both link statically with MinGW
  # (libssp); tests/windows/hardened_programs.sh finds them in the programs.
  target_compile_options(${target} PRIVATE -fstack-protector-strong)
  target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_link_options(${target} PRIVATE -fstack-protector-strong)
  if(SEALMOOR_SANITIZE AND NOT WIN32)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(SEALMOOR_FUZZ)
    target_compile_options(${target} PRIVATE ${SEALMOOR_FUZZ_FLAGS})
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(WIN32)
    # One self-contained exe: no libstdc++, libgcc or winpthread DLL beside it.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    # The same bytes from every build of a commit: no time stamp in the PE
    # header, no path of the build machine in the code.
    target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
    target_compile_options(${target} PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                           -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
    # Windows Vista is the oldest supported: a newer function does not even
    # compile (tests/windows/vista_imports.sh checks what the link brought in).
    target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600 WINVER=0x0600)
  endif()
endfunction()

# The version header (res/version.h), for the programs and their resources.
set(SEALMOOR_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/res/version.h.in ${SEALMOOR_GENERATED_DIR}/res/version.h @ONLY)
add_library(sealmoor_version INTERFACE)
target_include_directories(sealmoor_version INTERFACE ${SEALMOOR_GENERATED_DIR})

# Gives `target`, and every target that links it, the headers of one folder
# of the tree (a layer), included as "folder/name.h". The build tree holds,
# per folder, a directory with a link to that folder alone: a file sees the
# folders its target links and no others, so an include across the layers
# fails the build instead of slipping in.
function(sealmoor_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()


# A program that ships in the downloads: the linker writes a map of what it
# put in (TARGET.map beside the target's build folder), from which
# package/third_party_notices.sh makes the third-party notices.
function(sealmoor_shipped_program target)
  if(WIN32)
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    target_link_options(${target} PRIVATE -Wl,-Map=${map})
    set_property(GLOBAL APPEND PROPERTY SEALMOOR_SHIPPED_PROGRAMS "$<TARGET_FILE_NAME:${target}>=${map}")
    set_property(GLOBAL APPEND PROPERTY SEALMOOR_SHIPPED_TARGETS ${target})
  endif()
endfunction()
