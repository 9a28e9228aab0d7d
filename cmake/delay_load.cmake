# Libraries that are not KnownDLLs, taken delay-loaded: Windows would look
# for them in the program's folder first, before main could say otherwise.
# sealmoor_delayed_library(NAME) makes the target sealmoor_delayed_NAME, a
# delay-import library of NAME.dll (dlltool --output-delaylib) with every
# function MinGW's import library libNAME.a names. The first call into it
# loads the DLL through the hook in protect/system_libraries_win.cpp, from
# System32. Data exports (IID_..., LIBID_...) cannot be delay-loaded and
# are left out: take such a GUID with __uuidof instead.
# tests/windows/vista_imports.sh reads the delay-loaded functions from the
# programs' link maps by the library's name, lib*_delayed.a.
function(sealmoor_delayed_library name)
  set(folder ${PROJECT_BINARY_DIR}/delay-load)
  set(import ${CMAKE_FIND_ROOT_PATH}/lib/lib${name}.a)
  set(def ${folder}/${name}.def)
  set(library ${folder}/lib${name}_delayed.a)
  if(NOT EXISTS ${import})
    message(FATAL_ERROR "No import library ${import} to delay-load ${name}.dll from")
  endif()
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CMAKE_NM} ${import} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CMAKE_NM} cannot read ${import}")
  endif()
  string(REGEX MATCHALL " I __imp_[A-Za-z0-9_]+" imports "${symbols}")
  set(exports "")
  foreach(import_symbol IN LISTS imports)
    string(REPLACE " I __imp_" "" function "${import_symbol}")
    if(NOT function MATCHES "^(IID|LIBID|CLSID|GUID)_")
      list(APPEND exports ${function})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES exports)
  list(SORT exports)
  list(JOIN exports "\n  " lines)
  file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY ${name}.dll\nEXPORTS\n  ${lines}\n" @ONLY)
  if(${def} IS_NEWER_THAN ${library})
    # Relative names: dlltool names its symbols after the output's path,
    # which would put the build folder into the programs.
    execute_process(COMMAND ${CMAKE_DLLTOOL} --def ${name}.def --dllname ${name}.dll
                            --output-delaylib lib${name}_delayed.a
                    WORKING_DIRECTORY ${folder} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${CMAKE_DLLTOOL} cannot make ${library}")
    endif()
  endif()
  add_library(sealmoor_delayed_${name} STATIC IMPORTED GLOBAL)
  set_target_properties(sealmoor_delayed_${name} PROPERTIES IMPORTED_LOCATION ${library})
endfunction()
