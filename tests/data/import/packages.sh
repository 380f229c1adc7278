#!/bin/sh
# A check list read line by line with --separate-output.
answers=$(mktemp)
trap 'rm -f "$answers"' EXIT
dialog --separate-output --title "Packages" \
    --checklist "Pick the packages to install:" 14 50 4 \
    vim "The vim editor" on \
    curl "Transfer URLs" off \
    git "Version control" on \
    tmux 'Terminal multiplexer' off 2>"$answers"
status=$?
echo "status $status"
while read -r pkg; do
    echo "install $pkg"
done < "$answers"
