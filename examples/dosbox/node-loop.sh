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
#   NODE_MIN_SESSION      a session shorter than this many seconds is a
#                         failed turn (default: 10)
#   NODE_MAX_FAILED       this many failed turns in a row end the loop
#                         (default: 5)
#   NODE_RETRY_DELAY      seconds to wait after a failed turn (default: 2);
#                         each further one in a row waits twice as long ...
#   NODE_RETRY_DELAY_MAX  ... but never longer than this (default: 30)
#
# The loop goes on when qzlogans stops with a message (the bulletins then
# stay as they were); the message is repeated on standard error.
#
# A turn fails when the conf file, the drive directory or qzlogans is
# missing (DOSBox then does not run: without the conf file it would run on
# its defaults and write a conf file into the home directory), when DOSBox
# prints that it cannot go on (with exit code 0 all the same), when qzlogans
# cannot be started, or when the session ends sooner than a call could,
# which is how a host command that does not exist shows: DOS says so on its
# own screen only. The reason goes to standard error, and the next turn
# comes after a wait; a good turn starts the count and the wait again.
#
# Exit code: 0 when the stop file ended the loop; 1 after NODE_MAX_FAILED
# failed turns in a row, or when DOSBox itself fails (a non-zero exit code);
# 2 when the loop cannot start (a usage or setting fault).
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

# The whole number $2, the setting $1, without leading zeros (which the
# shell's arithmetic would read as octal); a fault when it is none.
whole_number() {
  case $2 in
    '' | *[!0-9]*)
      echo "node-loop.sh: $1 must be a whole number" >&2
      return 1
      ;;
  esac
  digits=${2#"${2%%[!0]*}"}
  echo "${digits:-0}"
}
min_session=$(whole_number NODE_MIN_SESSION "${NODE_MIN_SESSION:-10}") || exit 2
max_failed=$(whole_number NODE_MAX_FAILED "${NODE_MAX_FAILED:-5}") || exit 2
first_delay=$(whole_number NODE_RETRY_DELAY "${NODE_RETRY_DELAY:-2}") || exit 2
max_delay=$(whole_number NODE_RETRY_DELAY_MAX "${NODE_RETRY_DELAY_MAX:-30}") || exit 2
if [ "$max_failed" -eq 0 ]; then
  echo "node-loop.sh: NODE_MAX_FAILED must be at least 1" >&2
  exit 2
fi
[ "$first_delay" -le "$max_delay" ] || first_delay=$max_delay
# DOSBox reads each -c command as a line of a batch file: a double quote ends
# the quoted directory and a control character the line, and neither can be
# escaped there; a percent sign is written twice to stand for itself.
case $QZ_DRIVE_C in
  *'"'* | *[[:cntrl:]]*)
    printf 'node-loop.sh: QZ_DRIVE_C holds a double quote or a control character, which the mount command of DOSBox cannot take: %s\n' \
      "$(printf '%s' "$QZ_DRIVE_C" | tr '[:cntrl:]' '?')" >&2
    exit 2
    ;;
esac
mount_line="mount c \"$(printf '%s' "$QZ_DRIVE_C" | sed 's/%/%%/g')\""
# DOSBox's own output goes to the loop's standard output through fd 3.
exec 3>&1

# True when the command can be started: a regular file that may be run.
runnable() {
  found=$(command -v "$1") && [ -f "$found" ] && [ -x "$found" ]
}

# Passes DOSBox's output on; fails when DOSBox said it could not go on.
pass_on_dosbox_output() {
  said_error=0
  while IFS= read -r line || [ -n "$line" ]; do
    printf '%s\n' "$line" >&3
    case $line in
      "Exit to error:"*)
        printf 'node-loop.sh: DOSBox could not run the session: %s\n' "${line#Exit to error: }" >&2
        said_error=1
        ;;
    esac
  done
  return "$said_error"
}

# Runs qzlogans with the switches; fails only when it could not be started.
run_qzlogans() {
  # A configuration fault ends qzlogans with exit code 0 as well: only its
  # "[CNF10]" line tells.
  output=$("$qzlogans" "$@" 3>&-)
  status=$?
  printf '%s\n' "$output"
  case $status:$output in
    0:*"[CNF10]"* | [!0]*) printf 'node-loop.sh: qzlogans stopped (exit code %s):\n%s\n' "$status" "$output" >&2 ;;
  esac
  [ "$status" -ne 126 ] && [ "$status" -ne 127 ]
}

# One DOSBox session and qzlogans after it; fails, with the reason on
# standard error, when the turn failed. A DOSBox that fails ends the node.
run_turn() {
  if [ ! -f "$conf" ] || [ ! -r "$conf" ]; then
    # Without it DOSBox would run on its own defaults and write a conf
    # file of its own into the home directory.
    echo "node-loop.sh: the DOSBox conf file cannot be read: $conf" >&2
    return 1
  fi
  if [ ! -d "$QZ_DRIVE_C" ]; then
    echo "node-loop.sh: the directory of drive C: does not exist: $QZ_DRIVE_C" >&2
    return 1
  fi
  if ! runnable "$qzlogans"; then
    echo "node-loop.sh: qzlogans cannot be started: $qzlogans" >&2
    return 1
  fi
  started=$(date +%s)
  dosbox_status=$({ {
    dosbox -conf "$conf" -c "$mount_line" -c "c:" -c "$host_command" -c "exit" 3>&- 4>&-
    echo "$?" >&4
  } | pass_on_dosbox_output; } 4>&1)
  dosbox_said_error=$?
  ended=$(date +%s)
  if [ "$dosbox_status" -ne 0 ]; then
    echo "node-loop.sh: DOSBox failed; the node stops" >&2
    exit 1
  fi
  # The host never ran, or its lines wait in the log for the next turn.
  [ "$dosbox_said_error" -eq 0 ] || return 1
  run_qzlogans "$@" || return 1
  if [ $((ended - started)) -lt "$min_session" ]; then
    echo "node-loop.sh: the DOSBox session ended sooner than NODE_MIN_SESSION ($min_session s): does the host command exist?" >&2
    return 1
  fi
}

rm -f "$stop_file"  # left from the last shutdown
failed=0
delay=$first_delay
while :; do
  if run_turn "$@"; then
    failed=0
    delay=$first_delay
  else
    failed=$((failed + 1))
  fi
  [ -e "$stop_file" ] && break
  if [ "$failed" -ge "$max_failed" ]; then
    if [ "$failed" -eq 1 ]; then
      echo "node-loop.sh: 1 failed turn; the node stops" >&2
    else
      echo "node-loop.sh: $failed failed turns in a row; the node stops" >&2
    fi
    exit 1
  fi
  if [ "$failed" -gt 0 ]; then
    echo "node-loop.sh: next turn in $delay s" >&2
    sleep "$delay"
    delay=$((delay * 2))
    [ "$delay" -le "$max_delay" ] || delay=$max_delay
  fi
done
rm -f "$stop_file"
