#!/bin/sh
# Builds the Debian package from the build folder and checks its file list: everything under
# /usr, the programs, manual pages, desktop entry, icon and copyright there, and nothing of a
# device.
#   packageTest.sh CPACK BUILD_DIR
set -eu
cpack=$1
build=$2
command -v dpkg-shlibdeps >/dev/null || { echo "SKIP: dpkg-shlibdeps is missing (dpkg-dev)"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$build" && "$cpack" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; exit 1; }
package=$(ls "$tmp"/lumera_*.deb)

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

dpkg-deb -c "$package" | awk '{ print $6 }' | sed 's:^\./::; s:/$::' | grep . > "$tmp/files"
outside=$(grep -v -e '^usr$' -e '^usr/' "$tmp/files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
! grep -q 'Program Files' "$tmp/files" || fail "a device in the package"
for file in usr/bin/lumera usr/bin/flatdoc usr/libexec/lumera/Lumera.exe usr/libexec/lumera/flatdoc.exe \
            usr/libexec/lumera/lumeramenu.dll usr/libexec/lumera/menuhost usr/libexec/lumera/emn/Lumera.emn.fre \
            usr/share/man/man1/lumera.1.gz usr/share/man/man1/flatdoc.1.gz \
            usr/share/applications/Lumera.desktop usr/share/icons/hicolor/48x48/apps/lumera.png \
            usr/share/icons/hicolor/scalable/apps/lumera.svg usr/share/kio/servicemenus/lumera-send.desktop \
            usr/share/nemo/actions/lumera-send.nemo_action usr/share/doc/lumera/copyright \
            usr/share/doc/lumera/changelog.gz; do
    grep -qxF "$file" "$tmp/files" || fail "not in the package: /$file"
done

dpkg-deb -x "$package" "$tmp/root"
grep -qx 'Exec="/usr/bin/lumera"' "$tmp/root/usr/share/applications/Lumera.desktop" ||
    fail "the desktop entry does not run /usr/bin/lumera"
grep -qx 'License: Apache-2.0' "$tmp/root/usr/share/doc/lumera/copyright" || fail "no licence in the copyright"
depends=$(dpkg-deb -f "$package" Depends)
case "$depends" in *libqt6widgets6*libstdc++6*) ;; *) fail "dependencies not found: $depends" ;; esac
# Nothing to run at install or removal: apt-get remove leaves no trace of the package.
scripts=$(dpkg-deb -I "$package" | grep -E '^ +[0-9]+ bytes, +[0-9]+ lines +\* ' || true)
[ -z "$scripts" ] || fail "maintainer scripts in the package: $scripts"

[ "$failures" = 0 ] && echo "the package holds the host install under /usr: $(wc -l < "$tmp/files") entries"
exit "$failures"
