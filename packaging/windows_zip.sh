#!/usr/bin/env bash
# Makes the Windows zip: the programs (stripped), the README, and each
# program's manual page as HTML (a Windows user has no man), made from the
# same man sources with mandoc. Everything at the top of the zip.
#
# usage: windows_zip.sh ZIP STRIP README MAN_DIR PROGRAM.exe...
set -euo pipefail
zip=$1 strip=$2 readme=$3 pages=$4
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
cp "$readme" "$stage/README.md"

mkdir -p "$(dirname "$zip")"
rm -f "$zip"
(cd "$stage" && TZ=UTC zip -q -X -D "$zip" -- *)
echo "$zip"
