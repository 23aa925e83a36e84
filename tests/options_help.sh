#!/usr/bin/env bash
# --help and --version of a program that takes options (perfil, subunidad):
# status 0, the version line, and the help in UTF-8 where the locale names
# it and in Latin-1 where it does not (always on Windows), with the
# manual's place and the lines given, which name the exit statuses.
# usage: options_help.sh PROGRAM VERSION HELP_LINE...   ($RIEGO_EMULATOR as for the others)
set -u
program=$1
version=$2
shift 2
name=$(basename "$program" .exe); name=${name%.js}
failed=0
run() { ${RIEGO_EMULATOR:+"$RIEGO_EMULATOR"} "$program" "$@" </dev/null; }
windows=false
case $program in *.exe) windows=true ;; esac

got=$(run --version 2>/dev/null)
status=$?
[ "$status" = 0 ] && [ "$got" = "$name (riego localizado) $version" ] ||
  { echo "--version: status $status, '$got'"; failed=1; }
for locale in C.UTF-8 C; do
  help=$(LC_ALL=$locale run --help)
  status=$?
  [ "$status" = 0 ] || { echo "--help ($locale): status $status"; failed=1; }
  manual="Manual: man $name"
  $windows && manual="Manual: $name.html, junto a $name.exe"
  for want in "$manual" "$@"; do
    if [ "$locale" = C ] || $windows; then want=$(iconv -f UTF-8 -t ISO-8859-1 <<<"$want"); fi
    grep -qxF -- "$want" <<<"$help" || { echo "--help ($locale) lacks: $want"; failed=1; }
  done
done
exit $failed
