# The Windows-only lower layers: the class layer and the resources. The
# layers above them are added for every build: their rules are portable.
add_subdirectory(classlib)
add_subdirectory(res)
