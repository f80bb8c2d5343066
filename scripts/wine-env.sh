# Sourced by the scripts that run the Windows build under wine: one wine set-up for all.
#   wine_start [--screen WxH]   starts one persistent wineserver (stopped when the script
#                               exits), creates the prefix on first use, has wine report
#                               Windows 10, allows long paths and gives it stand-ins for
#                               Windows' own fonts;
#                               with --screen, first a virtual X screen of that size
#                               (scripts/screen.sh), so that wine's desktop takes its size.
# The prefix is build/wine of the checkout (the windows test presets name the same one).
WINE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=$WINE_ROOT/build/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
source "$WINE_ROOT/scripts/screen.sh"

wine_stop() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  screen_stop
}

wine_start() {
  if [ "${1:-}" = --screen ]; then
    screen_start "$2"
  fi
  mkdir -p "$WINEPREFIX"
  trap wine_stop EXIT
  # One wineserver for the whole run: without it every program start pays for a new one,
  # and now and then a start fails to connect to a server that is just going away.
  "$WINESERVER" -p
  # Warm-up: creates the prefix on first use. A first start inside a build step would leave
  # wine's services holding the step's output open, and the build would wait for ever.
  "$WINE" cmd /c exit >/dev/null 2>&1 || true
  "$WINE" reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1 || true
  # Paths over 260 characters, which the manifest asks for, as Windows allows them where
  # this is set (the folder search's tests walk such paths).
  "$WINE" reg add 'HKLM\SYSTEM\CurrentControlSet\Control\FileSystem' /v LongPathsEnabled /t REG_DWORD /d 1 /f \
    >/dev/null
  # Windows' own fonts: a bare wine prefix has none of them and falls back to whatever font
  # it finds first, here a math font whose tall lines push the text of entry fields out of
  # sight. The DejaVu fonts (installed with the program's packages) stand in under their names.
  local font
  for font in Tahoma "Segoe UI"; do
    "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d "DejaVu Sans" /f >/dev/null
  done
  "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /d "DejaVu Sans Mono" /f >/dev/null
}
