# Installs the Debian packages the build and its tests need, when any is missing. Sourced by the scripts.
vantor_packages="build-essential cmake pkg-config qt6-base-dev libgl-dev libsqlite3-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation2 qt6-translations-l10n libquazip1-qt6-dev libfreexl-dev libqt6sql6-sqlite poppler-utils"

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

# One build configuration for both scripts (same folder, same cache options), so that running
# one after the other rebuilds nothing. vantor_build <folder> [targets...] builds everything,
# or only the targets named.
vantor_build() {
    local build_dir="$1"
    shift
    local targets=()
    for target in "$@"; do
        targets+=(--target "$target")
    done
    cmake -S "$vantor_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVANTOR_BUILD_TESTS=ON -DVANTOR_BUILD_BENCH=ON
    cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
}

# The same build with its output in <folder>/build.log; a failure shows the log's errors.
vantor_build_quietly() {
    local build_dir="$1"
    mkdir -p "$build_dir"
    local log="$build_dir/build.log"
    if vantor_build "$@" >"$log" 2>&1; then
        return 0
    fi
    echo "The build failed (whole output: $log):" >&2
    grep -E -i -A3 "error|CMake Error|undefined reference" "$log" | head -n 60 >&2 || tail -n 40 "$log" >&2
    return 1
}
