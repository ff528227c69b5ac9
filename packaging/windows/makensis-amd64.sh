#!/bin/sh
# makensis for a 64-bit installer: CPack splits its pre-arguments on blanks, so the target, one
# argument to makensis, is added here. The default 32-bit stub installs nothing under a 64-bit
# only Wine.
exec makensis "-XTarget amd64-unicode" "$@"
