#!/usr/bin/env bash
# perfil's --help and --version: status 0, the version line, and the help
# in UTF-8 where the locale names it and in Latin-1 where it does not (always
# on Windows), with the manual's place and every exit status.
# usage: perfil_options.sh PERFIL VERSION   ($RIEGO_EMULATOR as for the others)
set -u
program=$1
version=$2
failed=0
run() { ${RIEGO_EMULATOR:+"$RIEGO_EMULATOR"} "$program" "$@" </dev/null; }
windows=false
case $program in *.exe) windows=true ;; esac

got=$(run --version 2>/dev/null)
status=$?
[ "$status" = 0 ] && [ "$got" = "perfil (riego localizado) $version" ] ||
  { echo "--version: status $status, '$got'"; failed=1; }
for locale in C.UTF-8 C; do
  help=$(LC_ALL=$locale run --help)
  status=$?
  [ "$status" = 0 ] || { echo "--help ($locale): status $status"; failed=1; }
  manual="Manual: man perfil"
  $windows && manual="Manual: perfil.html, junto a perfil.exe"
  for want in "Uso: perfil --longitud L | --numero-emisores N  --separacion SE  --diametro D" "$manual" \
              "  --numero-emisores N   número de emisores (1 a 10000000)" \
              "  1   un valor fuera de su intervalo, o una condición que esos datos no" \
              "  64  argumento desconocido, o de más tras una opción"; do
    if [ "$locale" = C ] || $windows; then want=$(iconv -f UTF-8 -t ISO-8859-1 <<<"$want"); fi
    grep -qxF -- "$want" <<<"$help" || { echo "--help ($locale) lacks: $want"; failed=1; }
  done
done
exit $failed
