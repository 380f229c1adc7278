#!/bin/bash
# Builds the Debian package from the build tree into a temporary folder and
# checks its fields, lintian's verdict and that its programs run.
# Usage: check-package.sh BUILD_DIR
set -u
export LC_ALL=C
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
arch=$(dpkg --print-architecture)
deb=$work/out/korvalen_1.0_$arch.deb
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no $deb"; exit 1; }

info=$(dpkg-deb --info "$deb")
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = korvalen ] || fail "Package: $(field Package)"
[ "$(field Section)" = devel ] || fail "Section: $(field Section)"
[ "$(field Recommends)" = "dialog, shellcheck, openssh-client" ] || fail "Recommends: $(field Recommends)"
[ "$(field Suggests)" = xterm ] || fail "Suggests: $(field Suggests)"
# Depends comes from the programs' libraries.
for lib in libqt6core6 libqt6widgets6 libqscintilla2-qt6 libssh-4 libc6; do
  grep -q "$lib" <<<"$(field Depends)" || fail "Depends lacks $lib: $(field Depends)"
done
grep -Eq 'postinst|prerm|postrm|preinst' <<<"$info" && fail "the package has maintainer scripts"

out=$(lintian --fail-on error "$deb" 2>&1) || fail "lintian: $out"
grep -q '^E:' <<<"$out" && fail "lintian errors: $out"
echo "lintian: ${out:-no tags}"

dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/korvalen-cli" --help >/dev/null || fail "korvalen-cli --help from the package"
v=$(QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/korvalen" --version) || fail "korvalen --version from the package"
[ "$v" = "Korvalen 1.0" ] || fail "korvalen --version: '$v'"
[ -f "$work/root/usr/share/korvalen/ansi.ini" ] || fail "no data in the package"
file "$work/root/usr/bin/korvalen" | grep -q 'not stripped' && fail "korvalen is not stripped"

[ "$failures" -eq 0 ] && echo "The package holds." && exit 0
echo "$failures failure(s)"
exit 1
