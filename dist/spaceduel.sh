#!/bin/sh
# Starts the installed game from its own folder, where it finds its data
# as ../data/, wherever the installation was put or moved.
here=$(dirname "$(readlink -f "$0")")
cd "$here/../lib/spaceduel/bin" || exit 1
exec ./spaceduel "$@"
