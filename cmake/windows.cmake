# The Windows-only lower layers: the class layer, the desktop calls and the
# resources. The layers above them are added for every build: their rules
# are portable.
add_subdirectory(classlib)
add_subdirectory(desktop)
add_subdirectory(res)
