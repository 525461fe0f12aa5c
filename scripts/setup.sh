#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (only those missing) and
# builds with one of the presets of CMakePresets.json, where the flags of
# every build are: dev into build/ (the default), asan into build-asan/
# (--sanitize), tsan into build-tsan/ (--tsan), clang into build-clang/
# (--clang), fuzz, the fuzz targets built by clang, into build-fuzz/
# (--fuzz), or package, a Release build for /usr without the tests into
# build-pkg/, with what making and checking the Debian package needs
# (--package). TESSARY_WERROR=ON in the environment makes warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ clang make clang-format clang-tidy qt6-base-dev qt6-qpa-plugins fonts-dejavu-core gettext libgtest-dev
          libgmock-dev desktop-file-utils python3-fusepy fuse3 dosfstools fusefat exfatprogs exfat-fuse
          strace xvfb openbox xdotool imagemagick librsvg2-bin appstream man-db)
[ "${1:-}" = "--package" ] && packages+=(dpkg-dev lintian)
[ "${1:-}" = "--fuzz" ] && packages+=(libclang-rt-dev) # libFuzzer and clang's sanitizers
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

case "${1:-}" in
"") preset=dev ;;
--sanitize) preset=asan ;;
--tsan) preset=tsan ;;
--clang) preset=clang ;;
--fuzz) preset=fuzz ;;
--package)
    preset=package
    # Debian's hardening flags, as a package of the distribution is built with
    # (without -g: the packaged programs are stripped anyway). They differ from
    # one Debian to the next, so dpkg-buildflags tells them and the package
    # preset takes them from the environment.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cppflags="$(dpkg-buildflags --get CPPFLAGS)"
    cxxflags="$(dpkg-buildflags --get CXXFLAGS)"
    CPPFLAGS="$cppflags" CXXFLAGS="${cxxflags//-g /}" LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
    export CPPFLAGS CXXFLAGS LDFLAGS
    ;;
*)
    echo "usage: setup.sh [--sanitize | --tsan | --clang | --fuzz | --package]" >&2
    exit 2
    ;;
esac
if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
# Standard output names the build folder (the other scripts read it); the
# build's progress goes to standard error: the first build takes minutes.
configured="$(cmake --preset "$preset")"
build="$(sed -n 's|^-- Build files have been written to: ||p' <<<"$configured")"
build="${build#"$PWD/"}"
[ -n "$build" ] || { echo "setup.sh: cmake --preset $preset named no build folder" >&2; exit 1; }
echo "Building into $build/ ..." >&2
cmake --build --preset "$preset" -j "$(nproc)" \
    > >(grep --line-buffered -E '^\[ *[0-9]+%\] Built target' >&2)
echo "$build"
