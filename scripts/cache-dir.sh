#!/usr/bin/env bash
# Prints the project's cache folder, outside every clone, and makes it: $VEXLO_CACHE, else
# /var/cache/vexlosoft where it may be written, else $XDG_CACHE_HOME/vexlosoft. It holds what is
# slow to make and the same for every clone: the Windows libraries, Qt for Windows, ccache's files.
set -euo pipefail
cache=${VEXLO_CACHE:-/var/cache/vexlosoft}
if ! mkdir -p "$cache" 2>/dev/null || [ ! -w "$cache" ]; then
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/vexlosoft
    mkdir -p "$cache"
fi
echo "$cache"
