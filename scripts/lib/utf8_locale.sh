# shellcheck shell=bash
# Sourced by every script that starts Wine.

# Wine takes its Unix-side file-name encoding from the locale: under POSIX
# (no LANG at all, as on a minimal system, in a container or a CI runner) it
# cannot open a non-ASCII file name. C.UTF-8 is the one UTF-8 locale every
# Debian system has; it overrides whatever the caller's shell set.
export LC_ALL=C.UTF-8
export LANG=C.UTF-8
unset LANGUAGE
