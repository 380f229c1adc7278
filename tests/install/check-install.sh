#!/bin/bash
# Installs the build into a temporary DESTDIR and checks the result with the
# tools a Linux desktop uses: the desktop entry, AppStream metadata, the
# project file type, icons, man pages and the bash completion of korvalen-cli.
# Usage: check-install.sh BUILD_DIR
set -u
export LC_ALL=C
build=$(cd "$1" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage/install.log" 2>&1 ||
  { cat "$stage/install.log"; echo "FAIL: cmake --install"; exit 1; }
root=$stage/usr
share=$root/share
app_id=org.korvalen.Korvalen
mime_type=application/x-korvalen-project

for f in bin/korvalen bin/korvalen-cli share/korvalen/ansi.ini share/korvalen/COMPLETION.txt \
         share/korvalen/Lumen.avi share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
         share/mime/packages/korvalen.xml share/man/man1/korvalen.1.gz share/man/man1/korvalen-cli.1.gz \
         share/bash-completion/completions/korvalen-cli; do
  [ -e "$root/$f" ] || fail "missing $f"
done
[ -x "$root/bin/korvalen" ] && [ -x "$root/bin/korvalen-cli" ] || fail "the programs are not executable"
[ -e "$share/korvalen/desktop" ] && fail "packaging sources installed into share/korvalen"

# The desktop entry.
desktop=$share/applications/$app_id.desktop
if out=$(desktop-file-validate "$desktop" 2>&1) && ! grep -qi error <<<"$out"; then
  pass "desktop-file-validate"
else
  fail "desktop-file-validate: $out"
fi
grep -qx 'Exec=korvalen %F' "$desktop" || fail "desktop entry: Exec"
grep -q '^Categories=.*Development;' "$desktop" && grep -q '^Categories=.*IDE;' "$desktop" ||
  fail "desktop entry: Categories"
grep -qx "MimeType=$mime_type;" "$desktop" || fail "desktop entry: MimeType"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry: Icon"

# AppStream.
if out=$(appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" 2>&1); then
  pass "appstreamcli validate"
else
  fail "appstreamcli validate: $out"
fi
for tag in '<binary>korvalen</binary>' '<binary>korvalen-cli</binary>' "<mediatype>$mime_type</mediatype>" \
           '<content_rating' '<screenshot'; do
  grep -q "$tag" "$share/metainfo/$app_id.metainfo.xml" || fail "metainfo lacks $tag"
done

# The project file type: a .krv file is recognised by the staged database,
# whatever letter case its extension has.
update-mime-database "$share/mime" >"$stage/mime.log" 2>&1 || fail "update-mime-database: $(cat "$stage/mime.log")"
mkdir -p "$stage/files"
printf '[Project]\n' >"$stage/files/demo.krv"
printf '[Project]\n' >"$stage/files/UPPER.KRV"
printf 'echo hi\n' >"$stage/files/script.sh"
for f in demo.krv UPPER.KRV; do
  got=$(XDG_DATA_DIRS="$share" XDG_DATA_HOME="$stage/nohome" xdg-mime query filetype "$stage/files/$f" 2>&1)
  [ "$got" = "$mime_type" ] && pass "xdg-mime: $f is $got" || fail "xdg-mime $f: '$got'"
done
got=$(XDG_DATA_DIRS="$share" XDG_DATA_HOME="$stage/nohome" xdg-mime query filetype "$stage/files/script.sh" 2>&1)
[ "$got" != "$mime_type" ] || fail "xdg-mime takes a shell script for a project"
grep -q "$mime_type" "$share/mime/subclasses" && grep -q "^$mime_type text/plain" "$share/mime/subclasses" ||
  fail "the project type is not a sub-class of text/plain"
grep -q "^$mime_type:application-x-korvalen-project" "$share/mime/generic-icons" "$share/mime/icons" 2>/dev/null ||
  grep -q "application-x-korvalen-project" "$share/mime/icons" || fail "the project type has no icon"
rm -rf "$share/mime/mime.cache" "$share/mime/application" "$share/mime/globs" "$share/mime/globs2" 2>/dev/null

# Icons: every size, each PNG as big as its folder says.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for size in 16 22 32 48 64 128 256; do
  for icon in apps/$app_id mimetypes/application-x-korvalen-project; do
    f=$share/icons/hicolor/${size}x${size}/$icon.png
    if [ -f "$f" ]; then
      [ "$(png_size "$f")" = "${size}x${size}" ] || fail "$f is $(png_size "$f")"
    else
      fail "missing $f"
    fi
  done
done
for icon in apps/$app_id mimetypes/application-x-korvalen-project; do
  grep -q '<svg' "$share/icons/hicolor/scalable/$icon.svg" 2>/dev/null || fail "missing scalable $icon.svg"
done

# The installed programs run from the staged tree and print what the man pages say.
cli=$root/bin/korvalen-cli
"$cli" --help >"$stage/cli-help.txt" || fail "korvalen-cli --help"
version=$(QT_QPA_PLATFORM=offscreen "$root/bin/korvalen" --version) || fail "korvalen --version"
[ "$version" = "Korvalen 1.0" ] || fail "korvalen --version: '$version'"
for page in korvalen korvalen-cli; do
  text=$(MANWIDTH=80 man -l "$share/man/man1/$page.1.gz" 2>"$stage/man.err")
  if [ -s "$stage/man.err" ] || ! grep -q '^DESCRIPTION' <<<"$text"; then
    fail "man -l $page: $(cat "$stage/man.err")"
  else
    pass "man -l $page"
  fi
done
man_cli=$(MANWIDTH=200 man -l "$share/man/man1/korvalen-cli.1.gz" 2>/dev/null)
for command in $(sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p' "$stage/cli-help.txt"); do
  grep -q "^ *$command " <<<"$man_cli" || fail "the korvalen-cli man page lacks the command $command"
done
grep -q 'FILE' <<<"$(man -l "$share/man/man1/korvalen.1.gz" 2>/dev/null)" || fail "the korvalen man page lacks FILE"

# Bash completion, through bash-completion's own loader as a user's shell has it.
complete_line() {
  (cd "$stage/files" && PATH="$root/bin:$PATH" bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _korvalen_cli
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' _ "$share/bash-completion/completions/korvalen-cli" "$@")
}
check_completion() {
  local expected=$1; shift
  local got
  got=$(complete_line "$@" | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$expected" ] && pass "completion of '$*' gives '$got'" || fail "completion of '$*': '$got', not '$expected'"
}
(cd "$stage/files" && KORVALEN_HOME="$stage/home" "$cli" new BOXES.krv screen function >/dev/null) ||
  fail "korvalen-cli new"
boxes=$(KORVALEN_HOME="$stage/home" "$cli" info "$stage/files/BOXES.krv" |
  awk -F '\t' '/^Boxes:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF { sub(/^ +/, "", $1); print $1 }' | LC_ALL=C sort |
  tr '\n' ' ' | sed 's/ $//')
[ -n "$boxes" ] || fail "no boxes listed by korvalen-cli info"
# Started as root without KORVALEN_HOME, with its bin folder writable, the
# installed program keeps its files in the user's configuration folder and
# writes nothing beside its binary.
bin_before=$(ls -A "$root/bin")
(cd "$stage/files" && HOME="$stage/user" env -u KORVALEN_HOME -u XDG_CONFIG_HOME QT_QPA_PLATFORM=offscreen \
  KORVALEN_STARTUP_PROBE=1 timeout 60 "$root/bin/korvalen" "$stage/files/BOXES.krv" >/dev/null 2>&1) ||
  fail "korvalen started on a project"
[ "$(ls -A "$root/bin")" = "$bin_before" ] && pass "nothing written into bin" || fail "files written into bin: $(ls -A "$root/bin")"
[ -f "$stage/user/.config/korvalen/KRV.ini" ] && pass "KRV.ini in ~/.config/korvalen" ||
  fail "KRV.ini is not in ~/.config/korvalen"

export KORVALEN_HOME="$stage/home"
check_completion "new" korvalen-cli n
check_completion "--help --version" korvalen-cli --
check_completion "delete" korvalen-cli del
check_completion "BOXES.krv UPPER.KRV demo.krv" korvalen-cli info ""
check_completion "$boxes" korvalen-cli delete BOXES.krv ""
check_completion "$boxes" korvalen-cli regen BOXES.krv "" 
check_completion "dialog function screen" korvalen-cli new X.krv screen ""
check_completion "--title" korvalen-cli add BOXES.krv screen --t
check_completion "--pdf" korvalen-cli print BOXES.krv --
check_completion "" korvalen-cli add BOXES.krv screen --title ""

[ "$failures" -eq 0 ] && echo "The installed tree holds." && exit 0
echo "$failures failure(s)"
exit 1
