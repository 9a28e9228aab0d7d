# The Windows-only parts: the class layer, the dialogs and Sealmoor.exe.
# (Added here as they are built.)
