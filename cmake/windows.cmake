# The Windows-only parts: the class layer, the desktop calls and the
# resources. app/ is added for every build: its intake rules are portable.
add_subdirectory(classlib)
add_subdirectory(desktop)
add_subdirectory(res)
# The background painter's benchmark (scripts/bench-paint).
add_subdirectory(bench/paint)
# The installer and the portable zip.
set(SEALMOOR_PACKAGE_DIR ${PROJECT_BINARY_DIR}/downloads)
set(SEALMOOR_SETUP ${SEALMOOR_PACKAGE_DIR}/Sealmoor-${SEALMOOR_VERSION}-setup.exe)
set(SEALMOOR_PORTABLE_ZIP ${SEALMOOR_PACKAGE_DIR}/Sealmoor-${SEALMOOR_VERSION}-portable.zip)
set(SEALMOOR_PORTABLE_README ${PROJECT_BINARY_DIR}/package/README.txt)
add_subdirectory(package)
