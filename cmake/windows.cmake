# The Windows-only parts: the class layer, the desktop calls, the resources,
# the main dialog and Sealmoor.exe.
add_subdirectory(classlib)
add_subdirectory(desktop)
add_subdirectory(res)
add_subdirectory(app)
# The background painter's benchmark (scripts/bench-paint).
add_subdirectory(bench/paint)
