#!/usr/bin/env bash
# Builds everything and runs every test.
source "$(dirname "$0")/common.sh"
build_base_packages
test_tool_packages
need_packages libgtest-dev:/usr/include/gtest/gtest.h libvterm-dev:/usr/include/vterm.h
configure_and_build "$ROOT/build" -DQZ_BUILD_TESTS=ON
cd "$ROOT/build"
ctest --output-on-failure -j"$(nproc)"
