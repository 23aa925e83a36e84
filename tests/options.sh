#!/usr/bin/env bash
# The command line of every program: help, version and a usage error, each
# with its exit status, the first line of standard output and the whole of
# standard error. Usage: options.sh <build dir> <suite version> <program>...
# The programs run under $RIEGO_EMULATOR when it is set (wine for the Windows
# build, whose programs are <program>.exe).
set -u
build=$1
version=$2
shift 2
failed=0

run() {  # program, arguments...
  local exe=$build/$1/$1
  [ -x "$exe" ] || exe=$exe.exe
  [ -x "$exe" ] || [ ! -f "${exe%.exe}.js" ] || exe=${exe%.exe}.js  # WebAssembly, run by node
  shift
  ${RIEGO_EMULATOR:+"$RIEGO_EMULATOR"} "$exe" "$@"
}

check() {  # program, expected status, expected first stdout line, expected first stderr line, arguments...
  local program=$1 status=$2 out=$3 err=$4
  shift 4
  local work
  work=$(mktemp -d)
  run "$program" "$@" </dev/null >"$work/out" 2>"$work/err"
  local got=$?
  local got_out got_err
  got_out=$(head -n 1 "$work/out")
  got_err=$(cat "$work/err")
  if [ "$got" != "$status" ] || [ "$got_out" != "$out" ] || [ "$got_err" != "$err" ]; then
    echo "$program $*: status $got (expected $status)"
    echo "  stdout: '$got_out' (expected '$out')"
    echo "  stderr: '$got_err' (expected '$err')"
    failed=1
  fi
  rm -rf "$work"
}

for p in "$@"; do
  check "$p" 0 "Uso: $p [--help | --version]" "" --help
  check "$p" 0 "Uso: $p [--help | --version]" "" -h
  check "$p" 0 "$p (riego localizado) $version" "" --version
  check "$p" 64 "" "$p: argumento desconocido: \"--ayuda\"; vease $p --help" --ayuda
  check "$p" 64 "" "$p: argumento desconocido: \"respuestas.txt\"; vease $p --help" respuestas.txt
  # One option alone: whatever follows it is refused.
  check "$p" 64 "" "$p: argumento de mas: \"extra\"; vease $p --help" --help extra
  check "$p" 64 "" "$p: argumento de mas: \"--bogus\"; vease $p --help" --version --bogus
  check "$p" 64 "" "$p: argumento de mas: \"\"; vease $p --help" -h ''
  check "$p" 64 "" "$p: argumento desconocido: \"a\"; vease $p --help" a --help
  # Bytes that are not printable ASCII are shown as \xNN: a newline, an
  # escape sequence, the two bytes of a UTF-8 n with tilde, a DEL.
  check "$p" 64 "" "$p: argumento desconocido: \"a\\x0Ab\"; vease $p --help" $'a\nb'
  check "$p" 64 "" "$p: argumento desconocido: \"\\x1B[2J\\x7F\"; vease $p --help" $'\e[2J\x7f'
  check "$p" 64 "" "$p: argumento desconocido: \"a\\xC3\\xB1o\"; vease $p --help" $'a\xc3\xb1o'
done
# The help says where the manual is (man on POSIX, the HTML manual beside
# the .exe on Windows) and gives every exit status, with its accents: in
# UTF-8 where the locale names it, in Latin-1 where it does not (always on
# Windows, whose console takes its characters from Latin-1).
latin1() { iconv -f UTF-8 -t ISO-8859-1 <<<"$1"; }
for p in "$@"; do
  windows=false
  [ -x "$build/$p/$p" ] || [ -f "$build/$p/$p.js" ] || windows=true
  for locale in C.UTF-8 C; do
    help=$(LC_ALL=$locale run "$p" --help)
    manual="Manual: man $p"
    $windows && manual="Manual: $p.html, junto a $p.exe"
    for want in "$manual" "  3   no se pudo leer la entrada o escribir la salida" \
                "  64  argumento desconocido, o de más tras una opción; con --tabla, una" \
                "  2   fallo aritmético en el cálculo (división por cero, raíz o logaritmo"; do
      if [ "$locale" = C ] || $windows; then want=$(latin1 "$want"); fi
      grep -qxF -- "$want" <<<"$help" || { echo "$p --help ($locale) lacks: $want"; failed=1; }
    done
  done
done
exit $failed
