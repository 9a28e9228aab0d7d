# Helpers shared by every target of our own.

# Warnings for our own code only; dependencies keep their own flags.
function(sealmoor_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(SEALMOOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${SEALMOOR_GENERATED_DIR})
  if(SEALMOOR_SANITIZE AND NOT WIN32)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(WIN32)
    # One self-contained exe: no libstdc++, libgcc or winpthread DLL beside it.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
  endif()
endfunction()

# The version header (res/version.h), for the programs and their resources.
set(SEALMOOR_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/res/version.h.in ${SEALMOOR_GENERATED_DIR}/res/version.h @ONLY)
