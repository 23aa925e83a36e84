#!/usr/bin/env bash
# The programs with only a compiler and CMake: a copy of the sources
# configured as if neither GoogleTest nor Google Benchmark were installed
# (CMAKE_DISABLE_FIND_PACKAGE_...), then driven through the Makefile:
# - make run configures, says in one line that the tests are not built, builds
#   one program and runs it: its screen on standard output is the transcript's;
# - make run again, all up to date: that one line alone on standard error;
# - make run with an answer file that ends too soon: make's own status (2),
#   while the program run directly ends with its own (1);
# - make test and make bench stop with one line that names what is missing,
#   and a non-zero status, and no test is configured.
#
# usage: minimal_build.sh SOURCE_DIR   (make minimal-build; CI runs it)
set -u
export LC_ALL=C
source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

copy=$work/src
mkdir "$copy"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
cd "$copy" || exit 1

notice="GoogleTest not found: the tests are not built (make test needs the package libgtest-dev)"
program=coeficientes
case_dir=tests/transcripts/$program

# The first configure of each preset is the one that records the packages as
# missing; make's own configure runs after it keep that.
if ! cmake --preset default -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/configure.out" 2>"$work/configure.err"; then
  fail "configuring without GoogleTest failed:"; cat "$work/configure.err"
fi
[ "$(cat "$work/configure.err")" = "$notice" ] ||
  { fail "configuring without GoogleTest wrote on standard error (expected the one line \"$notice\"):"; cat "$work/configure.err"; }
[ -e build/default/tests ] && fail "the tests were configured without GoogleTest"

make --no-print-directory run PROGRAM=$program <"$case_dir/inline.in" >"$work/run.out" 2>"$work/run.err"
status=$?
[ "$status" = 0 ] || { fail "make run ended with status $status:"; cat "$work/run.err"; }
cmp -s "$case_dir/inline.out" "$work/run.out" || fail "make run: the screen is not $case_dir/inline.out"
[ "$(grep -cxF "$notice" "$work/run.err")" = 1 ] || { fail "make run did not say once that the tests are not built:"; cat "$work/run.err"; }
[ -x build/default/$program/$program ] || fail "make run built no build/default/$program/$program"

make --no-print-directory run PROGRAM=$program <"$case_dir/inline.in" >"$work/run.out" 2>"$work/run.err"
status=$?
[ "$status" = 0 ] || fail "make run, up to date, ended with status $status"
cmp -s "$case_dir/inline.out" "$work/run.out" || fail "make run, up to date: the screen is not $case_dir/inline.out"
[ "$(cat "$work/run.err")" = "$notice" ] ||
  { fail "make run, up to date, wrote on standard error more than the one line:"; cat "$work/run.err"; }

# An answer file that ends before the exit: the program's status is 1, make's 2.
make --no-print-directory run PROGRAM=$program </dev/null >/dev/null 2>"$work/run.err"
status=$?
[ "$status" = 2 ] || fail "make run on empty input ended with status $status, expected make's 2"
grep -qxF "$program: fin de la entrada de datos" "$work/run.err" || fail "make run on empty input: no end-of-input line from the program"
./build/default/$program/$program </dev/null >/dev/null 2>/dev/null
status=$?
[ "$status" = 1 ] || fail "the program run directly on empty input ended with status $status, expected 1"

make --no-print-directory test >"$work/test.out" 2>"$work/test.err"
status=$?
[ "$status" != 0 ] || fail "make test without GoogleTest ended with status 0"
grep -qxF "make test: the tests need GoogleTest, which was not found (Debian package libgtest-dev)" "$work/test.err" ||
  { fail "make test without GoogleTest did not say why:"; cat "$work/test.err"; }
grep -q 'ctest\|Test project' "$work/test.out" && fail "make test without GoogleTest ran ctest"
[ -e build/default/tests ] && fail "make test configured the tests without GoogleTest"

if ! cmake --preset bench -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null 2>"$work/configure.err"; then
  fail "configuring the benchmarks' preset without Google Benchmark failed:"; cat "$work/configure.err"
fi
grep -qxF "Google Benchmark not found: the benchmarks are not built (make bench needs the package libbenchmark-dev)" "$work/configure.err" ||
  { fail "configuring without Google Benchmark did not say so:"; cat "$work/configure.err"; }
make --no-print-directory bench >/dev/null 2>"$work/bench.err"
status=$?
[ "$status" != 0 ] || fail "make bench without Google Benchmark ended with status 0"
grep -qxF "make bench: the benchmarks need Google Benchmark, which was not found (Debian package libbenchmark-dev)" "$work/bench.err" ||
  { fail "make bench without Google Benchmark did not say why:"; cat "$work/bench.err"; }
[ -e build/bench/bench ] && fail "make bench configured the benchmarks without Google Benchmark"

if [ "$failed" = 0 ]; then
  echo "without GoogleTest and Google Benchmark: make run builds and runs $program; make test and make bench say what is missing"
fi
exit $failed
