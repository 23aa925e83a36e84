#!/usr/bin/env bash
# The zip of the page: the static site of build/web under one top folder,
# ready to upload to any static host or to serve from the folder.
#
# usage: web_zip.sh ZIP SITE_DIR TOP_FOLDER
set -euo pipefail
zip=$1 site=$2 top=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -R "$site" "$stage/$top"
mkdir -p "$(dirname "$zip")"
rm -f "$zip"
(cd "$stage" && zip -qrX "$zip" "$top")
