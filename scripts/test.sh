#!/usr/bin/env bash
# Builds everything and runs every test.
source "$(dirname "$0")/common.sh"
build_base_packages
need_packages libgtest-dev:/usr/include/gtest/gtest.h
configure_and_build "$ROOT/build"
cd "$ROOT/build"
ctest --output-on-failure -j"$(nproc)"
