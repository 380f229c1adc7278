#!/bin/sh
# Installs the Debian packages Korvalen needs to build, run and test, when missing.
set -eu
PACKAGES="cmake g++ ninja-build pkg-config qt6-base-dev libqscintilla2-qt6-dev libgl-dev
  fonts-dejavu-core dash bash dialog whiptail tmux python3 python3-pyftpdlib poppler-utils
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus-daemon curl shellcheck libvterm-dev
  librsvg2-bin help2man gzip desktop-file-utils appstream shared-mime-info xdg-utils
  libfile-mimeinfo-perl man-db bash-completion dpkg-dev file lintian libssh-dev
  openssh-server openssh-client"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
fi
