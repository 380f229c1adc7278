#!/bin/sh
# Set-up, build, then the Debian package build/korvalen_<version>_<arch>.deb,
# checked with lintian.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
cd build
cpack -G DEB
deb=$(ls -t korvalen_*.deb | head -n 1)
dpkg-deb --info "$deb"
lintian --fail-on error "$deb"
echo "Built build/$deb"
