#!/bin/sh
# link_last.sh ARCHIVE LINK-COMMAND...: runs the link command with ARCHIVE appended whole, so its
# objects come after every other object of the library (and so do their initialisers).
archive="$1"; shift
exec "$@" -Wl,--whole-archive "$archive" -Wl,--no-whole-archive
