#!/usr/bin/env bash
# Sets up and builds the project, checks formatting and tidiness (scripts/tidy.sh), runs every
# test headless, then builds and tests again with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

scripts/setup.sh build
scripts/tidy.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

scripts/setup.sh build-asan -DDRIVOQ_SANITIZE=ON -DDRIVOQ_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir build-asan --output-on-failure -j "$jobs"
