# Sourced by the scripts that draw on a virtual X screen.
#   screen_start WxH   starts Xvfb at that size on a free display and exports DISPLAY
#   screen_stop        stops it (the caller's exit trap calls this)
SCREEN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
XVFB_PID=""

screen_stop() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    # Its end removes its socket file: a screen started next on the same display number
    # must not lose its own to that.
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}

screen_start() {
  source "$SCREEN_ROOT/scripts/apt.sh"
  local missing
  mapfile -t missing < <(apt_missing xvfb xauth x11-utils)
  apt_install "${missing[@]}"
  # Xvfb picks a free display and writes its number to the descriptor.
  local fifo; fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local display; read -r display <"$fifo"; rm -f "$fifo"
  export DISPLAY=:$display
  # Xvfb names its display before it takes connections: on a busy machine a program
  # started at once fails to reach it.
  local end=$((SECONDS + 60))
  until timeout 10 xdpyinfo >/dev/null 2>&1; do
    if [ $SECONDS -gt $end ]; then
      echo "Xvfb on display :$display takes no connection after 60 s" >&2
      return 1
    fi
    sleep 0.2
  done
}
