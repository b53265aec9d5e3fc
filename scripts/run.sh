#!/usr/bin/env bash
# Sets up, builds and starts Vantor on a demo data folder: bash scripts/run.sh [folder]
# The folder (default: demo/ in the checkout) is made from the templates and the sample
# rows of sample/ the first time; an existing folder is used as it is.
set -euo pipefail
vantor_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$vantor_root/scripts/packages.sh"
vantor_install_packages
vantor_build "$vantor_root/build" -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=OFF
data="${1:-$vantor_root/demo}"
if [ ! -e "$data/Torzsek.nlb" ]; then
    mkdir -p "$data"
    for template in "$vantor_root"/build/bin/Data/*; do
        cp "$template" "$data/"
    done
    for folder in "$vantor_root"/sample/*/; do
        database="$(basename "$folder")"
        "$vantor_root/build/tools/vantor_mktemplate" --into "$data/$database" "$folder"*.sql
    done
    echo "Demo data folder made: $data"
fi
cd "$data"
exec "$vantor_root/build/bin/vantor"
