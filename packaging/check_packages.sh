#!/usr/bin/env bash
# Checks the packages that `make dist` wrote, against the sources:
# - every entry of the Linux archive lies in its one top folder
#   riego-localizado-<version>/, which holds LEEME.md, bin/<program> and
#   share/man/man1/<program>.1 for each program and nothing else; each
#   program is stripped and, unpacked, starts and ends with status 1 and the
#   end-of-input line on empty input; each page is the one in man/; LEEME.md
#   is the source's;
# - the Debian package is riego-localizado at the version, amd64, with no
#   dependency, and holds /usr/bin/<program>, /usr/share/man/man1/<program>.1
#   and the folder /usr/share/doc/riego-localizado/ with LEEME.md, and
#   nothing else, the same files as the archive;
# - the Windows zip holds <program>.exe, <program>.html and LEEME.txt and
#   nothing else (no README.md: the English README is for developers); each
#   .exe is a 64-bit Windows program that imports only Windows' own DLLs
#   (KERNEL32, MSVCRT, and SHELL32 for the wide command line), each
#   HTML page is its manual page (title and sections); LEEME.txt is the
#   source's LEEME.md in UTF-8 with a byte-order mark and every line ended
#   by CR LF;
# - the web zip holds the static site in its one top folder
#   riego-localizado-<version>-web/: the pages, their scripts, programas/
#   <program>.js and .wasm for each program (a WebAssembly module) and
#   xterm.js, and nothing else; every address in the pages is the site's
#   own (no http: or https: in a src or href).
# Exit status 77 (skipped) when none of the packages of this version has
# been made.
#
# usage: check_packages.sh DIST_DIR VERSION SOURCE_DIR PROGRAM...
set -u
export LC_ALL=C
dist=$1 version=$2 source=$3
shift 3
name=riego-localizado
top=$name-$version
doc=share/doc/$name
tgz=$dist/$name-$version-linux-x86_64.tar.gz
deb=$dist/${name}_${version}_amd64.deb
zip=$dist/$name-$version-windows-x86_64.zip
webzip=$dist/$name-$version-web.zip
if [ ! -e "$tgz" ] && [ ! -e "$deb" ] && [ ! -e "$zip" ] && [ ! -e "$webzip" ]; then
  echo "no packages of version $version in $dist (make dist makes them)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The list of the files a package must hold, one path a line: in the
# archive under its top folder, in the Debian package under /usr.
expect() {
  local format=$1
  for program in "$@"; do
    [ "$program" = "$format" ] && continue
    case $format in
      archive|deb) printf 'bin/%s\nshare/man/man1/%s.1\n' "$program" "$program" ;;
      windows) printf '%s.exe\n%s.html\n' "$program" "$program" ;;
      web) printf 'programas/%s.js\nprogramas/%s.wasm\n' "$program" "$program" ;;
    esac
  done
  case $format in
    archive) echo LEEME.md ;;
    deb) echo "$doc/LEEME.md" ;;
    windows) echo LEEME.txt ;;
    web) printf '%s\n' index.html ayuda.html terminal.html formulario.html tabla.html estilo.css \
           paginas/programas.js paginas/formularios.js paginas/tablas.js paginas/ejecutar.js \
           paginas/terminal.js paginas/formulario.js paginas/tabla.js \
           xterm/xterm.js xterm/xterm.css xterm/LICENSE ;;
  esac
}

check_unix_tree() {  # ROOT WHAT: the programs and pages under ROOT
  local root=$1 what=$2
  for program in "${programs[@]}"; do
    local exe=$root/bin/$program
    [ -x "$exe" ] || { fail "$what: bin/$program is not an executable"; continue; }
    if readelf -S "$exe" 2>/dev/null | grep -q '\.symtab'; then fail "$what: bin/$program is not stripped"; fi
    # perfil and subunidad take options, not answers: without them they name what is missing.
    local options_line=
    case $program in
      perfil) options_line="perfil: faltan los datos del lateral; vease perfil --help" ;;
      subunidad) options_line="subunidad: faltan los datos de la subunidad; vease subunidad --help" ;;
    esac
    if [ -n "$options_line" ]; then
      "$exe" </dev/null >/dev/null 2>"$work/err"
      local status=$?
      [ "$status" = 64 ] || fail "$what: $program ended with status $status without arguments, expected 64"
      [ "$(cat "$work/err")" = "$options_line" ] ||
        fail "$what: $program wrote without arguments: $(cat "$work/err")"
    else
      "$exe" </dev/null >/dev/null 2>"$work/err"
      local status=$?
      [ "$status" = 1 ] || fail "$what: $program ended with status $status on empty input, expected 1"
      [ "$(cat "$work/err")" = "$program: fin de la entrada de datos" ] ||
        fail "$what: $program wrote on empty input: $(cat "$work/err")"
    fi
    cmp -s "$source/man/$program.1" "$root/share/man/man1/$program.1" ||
      fail "$what: share/man/man1/$program.1 is not man/$program.1"
  done
}

programs=("$@")

# The Linux archive.
if [ ! -f "$tgz" ]; then
  fail "$tgz is missing"
else
  tar -tzf "$tgz" >"$work/tgz.entries"
  grep -v "^$top/" "$work/tgz.entries" >"$work/outside" &&
    { fail "entries of the archive outside its top folder $top/:"; cat "$work/outside"; }
  grep -v '/$' "$work/tgz.entries" | sed -n "s|^$top/||p" | sort >"$work/tgz.list"
  expect archive "${programs[@]}" | sort >"$work/archive.expected"
  diff "$work/archive.expected" "$work/tgz.list" >"$work/diff" ||
    { fail "the archive's files under $top/ (expected, then held):"; cat "$work/diff"; }
  mkdir -p "$work/tgz"
  tar -xzf "$tgz" -C "$work/tgz"
  [ "$(ls -A "$work/tgz")" = "$top" ] || fail "the archive unpacks to $(ls -A "$work/tgz" | tr '\n' ' ')instead of $top alone"
  check_unix_tree "$work/tgz/$top" "archive"
  cmp -s "$source/LEEME.md" "$work/tgz/$top/LEEME.md" || fail "the archive's $top/LEEME.md is not the source's LEEME.md"
fi

# The Debian package.
if [ ! -f "$deb" ]; then
  fail "$deb is missing"
elif ! command -v dpkg-deb >/dev/null; then
  echo "dpkg-deb not found: the Debian package was not checked"
else
  [ "$(dpkg-deb -f "$deb" Package)" = "$name" ] || fail "Debian package: Package is $(dpkg-deb -f "$deb" Package)"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Debian package: Version is $(dpkg-deb -f "$deb" Version)"
  [ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "Debian package: Architecture is $(dpkg-deb -f "$deb" Architecture)"
  [ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "Debian package: depends on $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/deb.entries"
  grep -v '/$' "$work/deb.entries" | sed 's|^\./usr/||' | sort >"$work/deb.list"
  expect deb "${programs[@]}" | sort >"$work/deb.expected"
  diff "$work/deb.expected" "$work/deb.list" >"$work/diff" ||
    { fail "the Debian package's files under /usr (expected, then held):"; cat "$work/diff"; }
  grep -qx "\./usr/$doc/" "$work/deb.entries" || fail "the Debian package has no folder /usr/$doc/"
  mkdir -p "$work/deb"
  dpkg-deb -x "$deb" "$work/deb"
  check_unix_tree "$work/deb/usr" "Debian package"
  cmp -s "$source/LEEME.md" "$work/deb/usr/$doc/LEEME.md" || fail "the Debian package's /usr/$doc/LEEME.md is not the source's LEEME.md"
  if [ -d "$work/tgz/$top" ]; then
    for program in "${programs[@]}"; do
      cmp -s "$work/deb/usr/bin/$program" "$work/tgz/$top/bin/$program" || fail "$program differs between the archive and the Debian package"
    done
  fi
fi

# The web zip.
if [ ! -f "$webzip" ]; then
  fail "$webzip is missing"
else
  webtop=$name-$version-web
  unzip -Z1 "$webzip" | grep -v '/$' | sort >"$work/web.list"
  expect web "${programs[@]}" | sed "s|^|$webtop/|" | sort >"$work/web.expected"
  diff "$work/web.expected" "$work/web.list" >"$work/diff" || { fail "the web zip's files (expected, then held):"; cat "$work/diff"; }
  mkdir -p "$work/web"
  unzip -q "$webzip" -d "$work/web"
  for program in "${programs[@]}"; do
    wasm=$work/web/$webtop/programas/$program.wasm
    [ -f "$wasm" ] && [ "$(head -c 4 "$wasm" | od -An -tx1 | tr -d ' ')" = 0061736d ] || fail "programas/$program.wasm is not a WebAssembly module"
    grep -qF "'$program'" "$work/web/$webtop/paginas/programas.js" || fail "the page's list lacks $program"
  done
  if grep -EHn '(src|href)="(https?:)?//' "$work/web/$webtop"/*.html; then fail "a page names an address outside the site"; fi
fi

# The Windows zip.
if [ ! -f "$zip" ]; then
  fail "$zip is missing"
else
  unzip -Z1 "$zip" | sort >"$work/zip.list"
  expect windows "${programs[@]}" | sort >"$work/windows.expected"
  diff "$work/windows.expected" "$work/zip.list" >"$work/diff" || { fail "the zip's files (expected, then held):"; cat "$work/diff"; }
  grep -qix 'readme\(\.[a-z]*\)\{0,1\}' "$work/zip.list" && fail "the zip carries the developers' README"
  mkdir -p "$work/zip"
  unzip -q "$zip" -d "$work/zip"
  leeme=$work/zip/LEEME.txt
  if [ -f "$leeme" ]; then
    [ "$(head -c 3 "$leeme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "LEEME.txt does not begin with the UTF-8 byte-order mark"
    iconv -f UTF-8 -t UTF-8 "$leeme" >/dev/null 2>&1 || fail "LEEME.txt is not UTF-8"
    [ "$(tail -c 2 "$leeme" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "LEEME.txt does not end with CR LF"
    bare=$(tr -d '\r' <"$leeme" | grep -c '' )
    crlf=$(grep -c $'\r$' "$leeme")
    [ "$bare" = "$crlf" ] || fail "LEEME.txt: $((bare - crlf)) of its $bare lines do not end with CR LF"
    tail -c +4 "$leeme" | sed 's/\r$//' | cmp -s "$source/LEEME.md" - || fail "LEEME.txt, without its mark and CRs, is not the source's LEEME.md"
  fi
  objdump=$(command -v x86_64-w64-mingw32-objdump || true)
  for program in "${programs[@]}"; do
    exe=$work/zip/$program.exe
    [ -f "$exe" ] || continue
    [ "$(head -c 2 "$exe")" = MZ ] || fail "$program.exe is not a Windows program"
    if [ -n "$objdump" ]; then
      "$objdump" -f "$exe" | grep -q 'file format pei-x86-64' || fail "$program.exe is not a 64-bit Windows program"
      dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u | tr '\n' ' ')
      [ "$dlls" = "KERNEL32.DLL MSVCRT.DLL SHELL32.DLL " ] ||
        fail "$program.exe imports $dlls(KERNEL32.DLL, MSVCRT.DLL and SHELL32.DLL, for CommandLineToArgvW, expected)"
      "$objdump" -h "$exe" | grep -q '\.debug_' && fail "$program.exe is not stripped"
    else
      echo "x86_64-w64-mingw32-objdump not found: the imports of $program.exe were not checked"
    fi
    page=$work/zip/$program.html
    [ -f "$page" ] || continue
    upper=$(printf '%s' "$program" | tr '[:lower:]' '[:upper:]')
    grep -q "<title>$upper(1)</title>" "$page" || fail "$program.html has not the title $upper(1)"
    # Every section of the man source is a heading of the page, its accented
    # capitals as mandoc writes them (\['O] as &#x00D3;, \[~N] as &#x00D1;) and its words
    # however mandoc breaks the line.
    tr -s ' \n' '  ' <"$page" >"$work/page.oneline"
    while IFS= read -r section; do
      heading=$(sed -e 's/\\\['"'"'A\]/\&#x00C1;/g' -e 's/\\\['"'"'E\]/\&#x00C9;/g' -e 's/\\\['"'"'I\]/\&#x00CD;/g' \
                    -e 's/\\\['"'"'O\]/\&#x00D3;/g' -e 's/\\\['"'"'U\]/\&#x00DA;/g' \
                    -e 's/\\\[~N\]/\&#x00D1;/g' <<<"$section")
      grep -qF "\">$heading</a></h1>" "$work/page.oneline" || fail "$program.html has no section $section"
    done < <(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$source/man/$program.1")
  done
fi

if [ "$failed" = 0 ]; then
  echo "the packages of version $version hold what they should"
else
  echo "(packages made before the last change of the sources? make dist makes them again)"
fi
exit $failed
