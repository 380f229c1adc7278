#!/bin/sh
# Keeps the source tree's layout: includes are by basename, so no two headers
# may share one; every target's include path is its own folder; nothing
# outside src/app includes a header of the main window's folder.
set -eu
cd "$(dirname "$0")/.."
status=0

dups=$(find src -name '*.h' -printf '%f\n' | sort | uniq -d)
if [ -n "$dups" ]; then
  echo "Headers sharing a basename under src/:"
  for d in $dups; do find src -name "$d"; done
  status=1
fi

# Every include_directories argument must be the folder's own.
bad=$(find src tests bench -name CMakeLists.txt -exec awk '
  /include_directories[ \t]*\(/ { on = 1 }
  on { line = line " " $0 }
  on && /\)/ {
    sub(/.*include_directories[ \t]*\(/, "", line); sub(/\).*/, "", line)
    n = split(line, w, /[ \t]+/)
    target = (FILENAME ~ /./ && line ~ /^[ \t]*[A-Za-z_]/)
    for (i = 1; i <= n; i++) {
      if (w[i] == "") continue
      if (target) { target = 0; continue }
      if (w[i] ~ /^(PUBLIC|PRIVATE|INTERFACE|BEFORE|AFTER|SYSTEM)$/) continue
      if (w[i] == "${CMAKE_CURRENT_SOURCE_DIR}") continue
      print FILENAME ": " w[i]
    }
    on = 0; line = ""
  }' {} \;)
if [ -n "$bad" ]; then
  echo "Include paths that reach outside their own folder:"
  echo "$bad"
  status=1
fi

apph=$(find src/app -name '*.h' -printf '%f\n')
for h in $apph; do
  users=$(grep -rlF "#include \"$h\"" src | grep -v '^src/app/' || true)
  if [ -n "$users" ]; then
    echo "Outside src/app, $h is included by:"
    echo "$users"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "Layout holds."
exit "$status"
