# Installs the Debian packages the build needs, when any is missing. Sourced by the scripts.
vantor_packages="build-essential cmake pkg-config qt6-base-dev libgl-dev libsqlite3-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation2 qt6-translations-l10n"

vantor_install_packages() {
    local missing=""
    for package in $vantor_packages; do
        dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing:$missing"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
}

vantor_build() {
    local build_dir="$1"
    shift
    cmake -S "$vantor_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$build_dir" -j"$(nproc)"
}
