#!/usr/bin/env bash
# Checks every manual page in man/, also those whose program is not built:
# it has the sections of the suite's pages, it is plain ASCII (accents are
# groff escapes), and groff formats it without a warning (skipped when
# groff is absent).
#
# usage: manual_pages.sh MAN_DIR
set -u
export LC_ALL=C
dir=$1
sections=(NOMBRE SINOPSIS OPCIONES "DESCRIPCI\\['O]N" "DI\\['A]LOGO" RESULTADOS "F\\['O]RMULAS" "ESTADO DE SALIDA"
  ENTRADA EJEMPLO)
non_ascii=$(printf '[\200-\377]')
failed=0
count=0
for page in "$dir"/*.1; do
  [ -e "$page" ] || continue
  count=$((count + 1))
  name=$(basename "$page" .1)
  title=$(grep -m 1 '^\.TH ' "$page" | awk '{ print $2, $3 }')
  upper=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
  if [ "$title" != "$upper 1" ]; then
    echo "$page: .TH must name $upper in section 1, got '$title'"; failed=1
  fi
  for section in "${sections[@]}"; do
    if ! grep -q -x -F -e ".SH $section" -e ".SH \"$section\"" "$page"; then
      echo "$page: no section $section"; failed=1
    fi
  done
  outside=$(grep -n "$non_ascii" "$page" | cut -d: -f1 | tr '\n' ' ')
  if [ -n "$outside" ]; then
    echo "$page: bytes outside ASCII on lines $outside"; failed=1
  fi
  if command -v groff >/dev/null 2>&1; then
    warnings=$(groff -man -ww -z "$page" 2>&1)
    if [ -n "$warnings" ]; then
      echo "$page: groff warns:"; echo "$warnings"; failed=1
    fi
  fi
done
if [ "$count" = 0 ]; then
  echo "no manual pages in $dir"; failed=1
fi
command -v groff >/dev/null 2>&1 || echo "groff not found: the pages were not formatted"
exit $failed
