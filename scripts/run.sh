#!/usr/bin/env bash
# Sets up, builds and starts Vantor on a demo data folder: bash scripts/run.sh [folder]
# The folder (default: demo/ in the checkout) is made from the templates and the sample
# rows of sample/ the first time; an existing folder is used as it is.
set -euo pipefail
vantor_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$vantor_root/scripts/packages.sh"
vantor_install_packages
echo "Building Vantor in $vantor_root/build ..."
vantor_build_quietly "$vantor_root/build"
echo "Build ready."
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

# The help files: "vantor/Segedlet/" at the root (mount point) of the file system that holds
# the data folder, where Vantor looks for them. A folder that cannot be filled only gets a note.
vantor_install_help() {
    local mount help sudo
    mount="$(stat -c %m "$data" 2>/dev/null || df -P "$data" 2>/dev/null | awk 'NR == 2 { print $6 }')"
    [ -n "$mount" ] || return 1
    help="${mount%/}/vantor/Segedlet"
    if { mkdir -p "$help" && cp "$vantor_root"/vantor/shell/help/*.rtf "$help/"; } 2>/dev/null; then
        echo "Help files installed: $help"
        return 0
    fi
    [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1 || return 1
    sudo="sudo"
    [ -t 0 ] || sudo="sudo -n"
    $sudo mkdir -p "$help" && $sudo cp "$vantor_root"/vantor/shell/help/*.rtf "$help/" || return 1
    echo "Help files installed: $help"
}
vantor_install_help ||
    echo "Note: the help files could not be copied into the help folder (vantor/Segedlet at the root of the data folder's file system); Vantor runs without them."

cd "$data"
exec "$vantor_root/build/bin/vantor"
