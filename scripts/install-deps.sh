#!/usr/bin/env bash
# Installs what the build, the tests and the program need (Debian 12). Idempotent:
# packages already present are skipped; contrib is added to the existing source entry.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang-format
  qt6-base-dev libgl-dev
  libsqlite3-dev libsimpleini-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpcre2-dev libre2-dev
  odpic-dev
  python3 python3-dbfread
  fonts-dejavu-core
  locales
)

source "$(dirname "$0")/apt.sh"
mapfile -t missing < <(apt_missing "${packages[@]}")

# The number tests run under a German locale (decimal comma): generate it once.
ensure_de_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8' && return 0
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
}

if [ ${#missing[@]} -eq 0 ]; then
  ensure_de_locale
  exit 0
fi

# odpic-dev lives in Debian's contrib component: enable it on the machine's own entries.
enable_contrib() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q '^URIs:.*debian' "$f" || continue
    $SUDO sed -i -E '/^Components:/{/contrib/!s/$/ contrib/}' "$f"
  done
  if [ -f /etc/apt/sources.list ]; then
    $SUDO sed -i -E '/^deb(-src)?[[:space:]].*debian/{/[[:space:]]contrib([[:space:]]|$)/!s/[[:space:]]main([[:space:]]|$)/ main contrib\1/}' /etc/apt/sources.list
  fi
}
enable_contrib
apt_install "${missing[@]}"
ensure_de_locale
