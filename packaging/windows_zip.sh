#!/usr/bin/env bash
# Makes the Windows zip: the programs (stripped), each program's manual page
# as HTML (a Windows user has no man), made from the same man sources with
# mandoc, and the users' guide LEEME.md as LEEME.txt. Everything at the top
# of the zip.
#
# LEEME.md is written to be read as plain text, so the guide goes as text,
# which a double-click opens in Notepad: UTF-8 with a byte-order mark, by
# which every Notepad and WordPad takes it as UTF-8 (the ones before
# Windows 10 1903 would otherwise guess the ANSI code page and garble the
# accents), and lines ending in CR LF, which every Notepad breaks.
#
# usage: windows_zip.sh ZIP STRIP LEEME MAN_DIR PROGRAM.exe...
set -euo pipefail
zip=$1 strip=$2 leeme=$3 pages=$4
shift 4
command -v mandoc >/dev/null || { echo "windows_zip.sh: mandoc is not installed" >&2; exit 1; }
command -v zip >/dev/null || { echo "windows_zip.sh: zip is not installed" >&2; exit 1; }
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

for exe in "$@"; do
  program=$(basename "$exe" .exe)
  "$strip" -o "$stage/$program.exe" "$exe"
  mandoc -T html -W warning,stop "$pages/$program.1" >"$stage/$program.html"
done
{ printf '\357\273\277'; sed 's/$/\r/' "$leeme"; } >"$stage/LEEME.txt"

mkdir -p "$(dirname "$zip")"
rm -f "$zip"
(cd "$stage" && TZ=UTC zip -q -X -D "$zip" -- *)
echo "$zip"
