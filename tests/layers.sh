#!/usr/bin/env bash
# The layers of the shared library and what each may include besides itself:
# cpu at the bottom; platform on it; arith on both; the console on arith and
# the solvers on arith, side by side; the table mode on the console;
# hydraulics on the solvers; the options of the programs that take them on
# the console and hydraulics; the dialogue pieces on the table mode, the
# console and hydraulics. The programs, tests and tools may
# include any. Also, the includes of the tree hold no loop (tsort finds one)
# between units, a unit being a header with its source (numeric.hpp and
# numeric.cpp), so that each builds on what is below it.
# usage: layers.sh <source dir>
set -u
cd "$1" || exit 1
declare -A below=(
  [cpu]=""
  [platform]="cpu"
  [arith]="platform cpu"
  [console]="arith platform cpu"
  [table]="console arith platform cpu"
  [solvers]="arith platform cpu"
  [hydraulics]="solvers arith platform cpu"
  [options]="console hydraulics solvers arith platform cpu"
  [dialogue]="table console hydraulics solvers arith platform cpu"
)
layer_of() {  # a path from the source dir: its folder of common/, or "" above them
  case $1 in common/*/*) local rest=${1#common/}; echo "${rest%%/*}" ;; *) echo "" ;; esac
}
failed=0 edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
files=$(ls common/*/*.hpp common/*/*.cpp common/*/*.inc */*.hpp */*.cpp 2>/dev/null | grep -v '^build' | sort -u)
for file in $files; do
  own=$(layer_of "$file")
  [ -z "$own" ] || [ -n "${below[$own]+set}" ] || { echo "$file: common/$own is not a known layer"; failed=1; }
  while read -r name; do
    [ -n "$name" ] || continue
    # A folder named first is a layer of common/ or, from a program, another
    # program's folder (perfil builds on laterales' formulas); a bare name is
    # beside the file.
    if [[ $name == */* ]]; then
      target=common/$name
      if [ ! -f "$target" ] && [ -z "$own" ] && [ -f "$name" ]; then target=$name; fi
    else
      target=$(dirname "$file")/$name
    fi
    [ -f "$target" ] || { echo "$file includes $name, which is not in the tree"; failed=1; continue; }
    theirs=$(layer_of "$target")
    if [ -n "$own" ] && [ "$theirs" != "$own" ] && ! [[ " ${below[$own]} " == *" $theirs "* ]]; then
      echo "$file (layer $own) includes $name (${theirs:-a program}), not below it"; failed=1
    fi
    [ "${file%.*}" = "${target%.*}" ] || echo "${file%.*} ${target%.*}" >>"$edges"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done
tsort "$edges" >/dev/null 2>"$edges.loop" || { echo "the includes hold a loop:"; cat "$edges.loop"; failed=1; }
rm -f "$edges.loop"
[ "$failed" = 0 ] && echo "$(wc -l <"$edges") includes, none upward, no loop"
exit $failed
