#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (only those missing) and
# builds into build/ (or build-asan/ with --sanitize, build-tsan/ with --tsan,
# or, with --package, a Release build for /usr without the tests into
# build-pkg/, with what making and checking the Debian package needs).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make clang-format clang-tidy qt6-base-dev qt6-qpa-plugins fonts-dejavu-core gettext libgtest-dev
          libgmock-dev desktop-file-utils python3-fusepy fuse3 dosfstools fusefat exfatprogs exfat-fuse
          strace xvfb openbox xdotool imagemagick librsvg2-bin appstream man-db)
[ "${1:-}" = "--package" ] && packages+=(dpkg-dev lintian)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if [ -n "$sudo" ] && ! command -v sudo >/dev/null; then
        echo "Missing packages; as root run: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
if [ "${1:-}" = "--sanitize" ]; then
    build=build-asan
    flags=(-DCMAKE_BUILD_TYPE=Debug -DTESSARY_SANITIZE=ON)
elif [ "${1:-}" = "--tsan" ]; then
    build=build-tsan
    flags=(-DCMAKE_BUILD_TYPE=Debug -DTESSARY_SANITIZE_THREAD=ON)
elif [ "${1:-}" = "--package" ]; then
    build=build-pkg
    # Debian's hardening flags, as a package of the distribution is built with
    # (without -g: the packaged programs are stripped anyway).
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTESSARY_BUILD_TESTS=OFF
           "-DCMAKE_CXX_FLAGS=${cxxflags//-g /}"
           "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)")
fi
# CI sets TESSARY_WERROR=ON: there a warning fails the build.
flags+=(-DTESSARY_WERROR="${TESSARY_WERROR:-OFF}")
command -v ccache >/dev/null && flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Standard output names the build folder (the other scripts read it); the
# build's progress goes to standard error: the first build takes minutes.
echo "Building into $build/ ..." >&2
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" \
    > >(grep --line-buffered -E '^\[ *[0-9]+%\] Built target' >&2)
echo "$build"
