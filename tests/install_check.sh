#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as `make install` does, and
# checks what lands there: each program that was built, executable, in the
# binary directory; its manual page, identical to the one in man/, in
# man1; nothing else. Each installed page must format without a groff
# warning (skipped when groff is absent), and each installed program must
# start and, with no input at all, end with status 1 and the end-of-input
# line on standard error.
#
# usage: install_check.sh CMAKE BUILD_DIR MAN_DIR BINDIR MANDIR PROGRAM...
# BINDIR and MANDIR are the install directories, relative to the prefix or
# absolute.
set -u
export LC_ALL=C
cmake=$1
build=$2
pages=$3
bindir=$4
mandir=$5
shift 5
prefix=/usr/local
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
destdir=$work/root

under_destdir() {
  case $1 in
    /*) printf '%s%s' "$destdir" "$1" ;;
    *) printf '%s%s/%s' "$destdir" "$prefix" "$1" ;;
  esac
}
bin=$(under_destdir "$bindir")
man1=$(under_destdir "$mandir")/man1

if ! DESTDIR=$destdir "$cmake" --install "$build" --prefix "$prefix" >"$work/log" 2>&1; then
  echo "cmake --install failed:"; cat "$work/log"
  exit 1
fi

failed=0
fail() { echo "$*"; failed=1; }
expected=$work/expected
: >"$expected"

for program in "$@"; do
  printf '%s\n%s\n' "$bin/$program" "$man1/$program.1" >>"$expected"
  if [ ! -f "$bin/$program" ] || [ ! -x "$bin/$program" ]; then
    fail "$program: not installed as an executable in $bin"
  else
    ${RIEGO_EMULATOR:+"$RIEGO_EMULATOR"} "$bin/$program" </dev/null >/dev/null 2>"$work/err"
    status=$?
    # Options, not answers: without them perfil and subunidad name what is missing.
    options_line=
    case $program in
      perfil) options_line="perfil: faltan los datos del lateral; vease perfil --help" ;;
      subunidad) options_line="subunidad: faltan los datos de la subunidad; vease subunidad --help" ;;
    esac
    if [ -n "$options_line" ]; then
      [ "$status" = 64 ] || fail "$program: installed program ended with status $status without arguments, expected 64"
      [ "$(cat "$work/err")" = "$options_line" ] ||
        fail "$program: unexpected standard error without arguments: $(cat "$work/err")"
    else
      [ "$status" = 1 ] || fail "$program: installed program ended with status $status on empty input, expected 1"
      [ "$(cat "$work/err")" = "$program: fin de la entrada de datos" ] ||
        fail "$program: unexpected standard error on empty input: $(cat "$work/err")"
    fi
  fi
  page=$man1/$program.1
  if [ ! -f "$page" ]; then
    fail "$program: manual page not installed in $man1"
  else
    cmp -s "$pages/$program.1" "$page" || fail "$program: installed page differs from $pages/$program.1"
    if command -v groff >/dev/null 2>&1; then
      warnings=$(groff -man -ww -z "$page" 2>&1)
      [ -z "$warnings" ] || fail "$program: groff warns about the installed page:
$warnings"
    fi
  fi
done

# Nothing else is installed: no page without its program, no library, no test.
sort -o "$expected" "$expected"
actual=$(find "$destdir" -type f | sort)
extra=$(comm -13 "$expected" <(printf '%s\n' "$actual"))
[ -z "$extra" ] || fail "installed but not expected:
$extra"

if ! command -v groff >/dev/null 2>&1; then
  echo "groff not found: the pages were not formatted"
fi
exit $failed
