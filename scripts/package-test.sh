#!/usr/bin/env bash
# Builds the Debian package from a Release build (build-pkg/), installs it with
# apt-get as a user would, checks the installed programs and files, runs
# lintian on it, removes it again and checks that nothing of it is left in
# /usr. It installs into the system, so it runs as root (as CI does), and it
# leaves alone a machine where tessary is installed already.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

if [ "$(id -u)" -ne 0 ]; then
    echo "package-test.sh installs and removes a package: run it as root" >&2
    exit 1
fi
if dpkg-query -W -f='${Status}' tessary 2>/dev/null | grep -q ' installed$'; then
    echo "package-test.sh: the package tessary is installed already; remove it first" >&2
    exit 1
fi

build="$top/$("$top/scripts/setup.sh" --package)"
rm -f "$build"/tessary_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=("$build"/tessary_*.deb)
[ ${#deb[@]} -eq 1 ] && [ -f "${deb[0]}" ] || { echo "no package was made" >&2; exit 1; }
deb="${deb[0]}"
version="$(dpkg-deb --field "$deb" Version)"
app_id="$(sed -n 's/^TESSARY_APP_ID:[A-Z]*=//p' "$build/CMakeCache.txt")"
[ -n "$app_id" ] || app_id=example.velmora.Tessary
echo "Package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
dpkg-deb --field "$deb" Maintainer Depends | sed 's/^/  /'

work="$(mktemp -d)"
installed=0
cleanup() {
    if [ "$installed" -eq 1 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tessary >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "package-test.sh: $*" >&2
    exit 1
}

# What /usr holds before; caches that the triggers of other packages rebuild
# when any desktop entry or icon comes or goes are not the package's.
usr_listing() {
    find /usr -xdev ! -path /usr/share/applications/mimeinfo.cache \
        ! -path /usr/share/icons/hicolor/icon-theme.cache | sort
}
usr_listing >"$work/usr-before"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
installed=1
dpkg-query -W -f='${Status} ${Version}\n' tessary | grep -qx "install ok installed $version" ||
    fail "the package is not installed as version $version"
dpkg-query -L tessary | sort >"$work/package-files"

# Both programs on the PATH, stripped, and answering.
for program in tessary tessary-copy; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
    if readelf -S "/usr/bin/$program" | grep -qE '\.(debug_|symtab)'; then
        fail "/usr/bin/$program is not stripped"
    fi
    [ "$("$program" --version)" = "$program $version" ] || fail "$program --version is not $version"
done
echo "Programs: tessary $(du -k /usr/bin/tessary | cut -f1) KiB, tessary-copy $(du -k /usr/bin/tessary-copy | cut -f1) KiB"

# A small copy with the installed program, in German through the installed catalogs.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$work/source/a" "$work/source/b" "$HOME"
echo one >"$work/source/a/photo.jpg"
echo two >"$work/source/b/photo.jpg"
echo three >"$work/source/b/note.txt"
strace -f -e trace=openat -o "$work/trace" \
    tessary-copy --lang=de -d all "$work/source" "$work/target" >"$work/log"
[ "$(ls -A "$work/target" | tr '\n' ' ')" = "note.txt photo-1.jpg photo.jpg " ] ||
    fail "the copy made: $(ls -A "$work/target")"
grep -q '^Dateien kopieren:' "$work/log" || fail "the log is not German: $(cat "$work/log")"
grep -q '"/usr/share/locale/de/LC_MESSAGES/tessary-default.mo".* = [0-9]' "$work/trace" ||
    fail "tessary-copy did not read the installed catalog"

# The desktop finds the entry, its icon at every size, the metainfo and the manuals.
entry="/usr/share/applications/$app_id.desktop"
desktop-file-validate "$entry"
icon="$(sed -n 's/^Icon=//p' "$entry")"
[ "$(sed -n 's/^Exec=//p' "$entry")" = tessary ] || fail "$entry does not start tessary"
test -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "no scalable icon $icon"
for size in 16 32 48 64 128 256; do
    test -f "/usr/share/icons/hicolor/${size}x$size/apps/$icon.png" || fail "no $size pixel icon"
done
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null
for page in tessary tessary-copy; do
    [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man does not find $page"
done
test -f /usr/share/bash-completion/completions/tessary-copy || fail "no completion"

# lintian: errors fail, warnings and the rest are listed. Its temporary
# files go to the work folder: it leaves some behind.
mkdir "$work/tmp"
TMPDIR="$work/tmp" lintian --display-info --fail-on error "$deb" | tee "$work/lintian" ||
    fail "lintian found errors"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tessary >/dev/null
installed=0
status="$(dpkg-query -W -f='${Status}' tessary 2>/dev/null || true)"
case "$status" in
"" | *" not-installed") ;;
*) fail "after apt-get remove the package is: $status" ;;
esac
while read -r path; do
    [ -d "$path" ] && continue # a folder shared with other packages may stay
    [ -e "$path" ] && fail "left after removal: $path"
done <"$work/package-files"
usr_listing >"$work/usr-after"
if ! diff "$work/usr-before" "$work/usr-after" >"$work/usr-diff"; then
    fail "/usr differs after install and removal:"$'\n'"$(cat "$work/usr-diff")"
fi
echo "Package test passed: installed, ran, removed; /usr is as before"
