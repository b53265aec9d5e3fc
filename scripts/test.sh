#!/usr/bin/env bash
# Builds everything and runs every test: bash scripts/test.sh
set -euo pipefail
vantor_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$vantor_root/scripts/packages.sh"
vantor_install_packages
vantor_build "$vantor_root/build"
cd "$vantor_root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600
