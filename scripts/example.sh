#!/usr/bin/env bash
# Builds the tool and runs it on a fresh copy of the bundled example host
# (examples/host) with all four bulletins, then shows them: each plain
# bulletin turned from code page 437 into UTF-8, and each ANSI ".CBS"
# bulletin in colour; then qzstats on the statistics file and on the history
# by month, and the web page qzstats --html writes. Everything lands under
# build-example/.
source "$(dirname "$0")/common.sh"
build_base_packages
need_packages libc-bin:/usr/bin/iconv
# A build tree of its own, so the test build's settings in build/ stay as they are.
configure_and_build "$ROOT/build-example" -DQZ_BUILD_TESTS=OFF

host="$ROOT/build-example/example-host"
rm -rf "$host"
cp -r "$ROOT/examples/host" "$host"
cd "$ROOT/build-example"

echo "\$ QZPATH=example-host ./qzlogans /U:1 /D:2 /P:3 /S:4"
QZPATH=example-host ./qzlogans /U:1 /D:2 /P:3 /S:4

# Shows a bulletin file: code page 437 to UTF-8; colour escapes pass unchanged.
show() {
  iconv -f CP437 -t UTF-8 <"$1"
}

titles=("" "calls per hour" "calls per day" "protocol usage" "speed statistics")
for number in 1 2 3 4; do
  printf '\n=== Bulletin %s, %s: plain text (%s) ===\n\n' "$number" "${titles[$number]}" "$number"
  show "$host/$number"
  printf '\n=== Bulletin %s, %s: ANSI colour (%s.CBS) ===\n\n' "$number" "${titles[$number]}" "$number"
  show "$host/$number.CBS"
  printf '\033[0m'  # back to the terminal's own colours
done

printf '\n=== The statistics file ===\n\n'
echo "\$ QZPATH=example-host ./qzstats"
QZPATH=example-host ./qzstats
printf '\n=== The history, by month ===\n\n'
echo "\$ QZPATH=example-host ./qzstats --history --by month"
QZPATH=example-host ./qzstats --history --by month

# The page for the board's web site, from a build whose qzstats writes one.
page=""
if [[ $(./qzstats --help) == *--html* ]]; then
  page="$ROOT/build-example/example-page"
  mkdir -p "$page"
  printf '\n=== The web page ===\n\n'
  echo "\$ QZPATH=example-host ./qzstats --html example-page"
  QZPATH=example-host ./qzstats --html example-page
fi

cat <<EOF

The bulletins are in $host:
  1 and 1.CBS  calls per hour        2 and 2.CBS  calls per day
  3 and 3.CBS  protocol usage        4 and 4.CBS  speed statistics
The statistics file is $host/QZLOGDTA.1, the history $host/QZLOGHIS.1.
EOF
[ -z "$page" ] || echo "The web page is $page/index.html."
echo "Run the command again to start over from a fresh copy of examples/host."
