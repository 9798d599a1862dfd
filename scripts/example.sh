#!/usr/bin/env bash
# Runs the tool on the bundled example host, in a copy under build/, and
# shows the bulletins it writes.
source "$(dirname "$0")/common.sh"
build_base_packages
configure_and_build "$ROOT/build" -DQZ_BUILD_TESTS=OFF
host="$ROOT/build/example-host"
rm -rf "$host"
cp -r "$ROOT/examples/host" "$host"
cd "$ROOT/build"
QZPATH=example-host ./qzlogans /U:1 /D:2 /P:3 /S:4
