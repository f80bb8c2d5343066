# Sourced by the scripts that install Debian packages.
#   apt_missing PACKAGE...   prints those of the packages that are not installed
#   apt_install PACKAGE...   installs them after one package-list update
# Both do nothing for an empty list.
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

apt_missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

apt_install() {
  [ $# -eq 0 ] && return 0
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$@"
}
