#!/bin/sh
# The text help2man turns into the man page of ostrel-tool: the window takes no arguments,
# so its help is written here.
case "$1" in
--version)
    echo "ostrel-tool ${OSTREL_VERSION:-}"
    ;;
*)
    cat <<'TEXT'
Usage: ostrel-tool

OSTREL Tool, the desktop program: configures an OSTREL alarm event communicator over USB or
through the cloud relay, one device at a time. It takes no arguments; a second start raises
the window of the first one (per user and display) and ends.

It needs a graphical session; without a display it says so in one line and ends with exit
code 1. ostrel-cli does the same jobs without a window.

Files: the program folder /usr/lib/ostrel holds data.db, ICON/, FW/ and defaults.ini (the
shipped settings); the working directory is OSTREL in the documents folder
(XDG_DOCUMENTS_DIR, else ~/Documents), with init.ini, LOG/ and QXF/AutoSave.
TEXT
    ;;
esac
