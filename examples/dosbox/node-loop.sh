#!/bin/sh
# One node of a QZ board whose host runs under DOSBox on this machine.
#
#   node-loop.sh DOSBOX-CONF 'HOST-COMMAND' SWITCH...
#
# Each turn of the loop is one DOSBox session: DOSBox mounts the directory
# $QZ_DRIVE_C as drive C:, runs HOST-COMMAND (the DOS command that lets the
# host take one caller and then return) and exits; then qzlogans runs here,
# with the given switches, on the log that the session added to. The host and
# qzlogans never run at the same time, so each sees the other's files whole.
#
# Environment:
#   QZ_DRIVE_C   the directory that is drive C: for DOSBox and for qzlogans
#   QZPATH       the host directory, as a DOS path such as C:\QZ
#   QZLOGANS     the qzlogans command (default: qzlogans)
#   STOP_FILE    the loop ends when this file exists after a session
#                (default: $QZ_DRIVE_C/NODESTOP; DOS names it C:\NODESTOP)
#
# The loop goes on when qzlogans stops with a message (the bulletins then
# stay as they were); the message is repeated on standard error.
set -u
if [ $# -lt 3 ]; then
  echo "usage: node-loop.sh DOSBOX-CONF 'HOST-COMMAND' SWITCH..." >&2
  exit 2
fi
conf=$1
host_command=$2
shift 2
: "${QZ_DRIVE_C:?names the directory that is drive C:}"
: "${QZPATH:?names the host directory, such as C:\\QZ}"
export QZ_DRIVE_C QZPATH
qzlogans=${QZLOGANS:-qzlogans}
stop_file=${STOP_FILE:-$QZ_DRIVE_C/NODESTOP}
# Headless unless told otherwise: no window, no sound device.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

rm -f "$stop_file"  # left from the last shutdown
while :; do
  if ! dosbox -conf "$conf" -c "mount c \"$QZ_DRIVE_C\"" -c "c:" -c "$host_command" -c "exit"; then
    echo "node-loop.sh: DOSBox failed; the node stops" >&2
    exit 1
  fi
  # A configuration fault ends qzlogans with exit code 0 as well: only its
  # "[CNF10]" line tells.
  output=$("$qzlogans" "$@")
  status=$?
  printf '%s\n' "$output"
  case $status:$output in
    0:*"[CNF10]"* | [!0]*) printf 'node-loop.sh: qzlogans stopped (exit code %s):\n%s\n' "$status" "$output" >&2 ;;
  esac
  [ -e "$stop_file" ] && break
done
rm -f "$stop_file"
