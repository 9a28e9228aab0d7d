# The Windows-only parts: the class layer, the desktop calls and the
# resources. app/ is added for every build: its intake rules are portable.
add_subdirectory(classlib)
add_subdirectory(desktop)
add_subdirectory(res)
# The background painter's benchmark (scripts/bench-paint).
add_subdirectory(bench/paint)
