#!/usr/bin/env bash
# Creates the private Wine prefix named by WINEPREFIX once; concurrent callers wait for it.
# The prefix gets Wine's own fonts (Debian's fonts-wine) in its windows\Fonts, among them the
# "MS Sans Serif" that dialog templates name: without it Wine takes a wider font, and dialogs come
# out about a sixth wider than on Windows. A prefix made before it had them gets them too.
set -euo pipefail
: "${WINEPREFIX:?}"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-tools.sh"
wine_fonts=/usr/share/wine/fonts
[ -f "$WINEPREFIX/.quillon-ready" ] && [ -f "$WINEPREFIX/.quillon-fonts" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$WINEPREFIX/.quillon-ready" ]; then
  rm -rf "$WINEPREFIX"
  "$QUILLON_WINE" wineboot -i </dev/null >/dev/null 2>&1
  "$QUILLON_WINESERVER" -w </dev/null >/dev/null 2>&1 || true
fi
if [ ! -f "$WINEPREFIX/.quillon-fonts" ]; then
  [ -d "$wine_fonts" ] || { echo "$0: $wine_fonts is missing (Debian package fonts-wine; scripts/setup.sh installs it)" >&2; exit 1; }
  cp "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/"
  touch "$WINEPREFIX/.quillon-fonts"
fi
touch "$WINEPREFIX/.quillon-ready"
