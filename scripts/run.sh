#!/usr/bin/env bash
# Sets up and builds the project, then starts the program on the shipped question bank.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
cd build
exec ./drivoq
