# Front door: the real build is CMake (see CMakePresets.json).
PROGRAM ?= laterales
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# make install: the programs and their manual pages under $(DESTDIR)$(PREFIX).
PREFIX ?= /usr/local

# One target at a time: the parallel work is inside each build.
.NOTPARALLEL:
.PHONY: all build run test install sanitize bench fuzz test-soft-ext ext-equality windows test-windows \
        aarch64 test-aarch64 web test-web test-browser bench-web pow-check double-pass-check cell-check shortest-check differential dist minimal-build clean

# The Debian packages beyond the compiler, CMake and the test libraries that
# a target needs, the one list of them: `make need-<target>` installs those
# the machine lacks (apt-get, as root or through sudo), and each target
# below that needs some asks for them first.
packages_windows := g++-mingw-w64-x86-64 googletest
packages_test-windows := $(packages_windows) wine wine64
packages_aarch64 := g++-aarch64-linux-gnu googletest
packages_test-aarch64 := $(packages_aarch64) qemu-user
# WebAssembly: emscripten runs under node, its optimiser needs acorn; the
# page's test drives Debian's chromium.
packages_web := emscripten node-acorn googletest
packages_test-web := $(packages_web)
packages_test-browser := $(packages_web) chromium
packages_bench-web := $(packages_test-browser)
packages_dist := $(packages_windows) $(packages_web) mandoc zip
packages_fuzz := clang libclang-rt-14-dev
# What make test uses when it is there: the terminal sessions (tmux, skipped
# without it) and the manual pages (groff).
packages_checks := tmux groff-base
need-%:
	@./.ci/need-packages $(packages_$*)

# $(call configured,PRESET,VARIABLE): the preset's configure found what the
# tests (RIEGO_TESTS_BUILT) or the benchmarks (RIEGO_BENCH_BUILT) need
# (CMakeLists.txt); without it the programs alone are built.
configured = grep -qx '$(2):INTERNAL=ON' build/$(1)/CMakeCache.txt

# Configures and builds a preset of CMakePresets.json: make preset-<name>.
preset-%:
	cmake --preset $* >/dev/null
	cmake --build --preset $* -j $(JOBS)

all: build

build: preset-default

# Standard output holds only the program's screen: the build of what the
# program needs reports on standard error, and says nothing when up to date.
run:
	@cmake --preset default >/dev/null
	@out=$$(cmake --build --preset default --target $(PROGRAM) -j $(JOBS) -- --no-print-directory 2>&1); status=$$?; \
	  printf '%s\n' "$$out" | grep -v -e '^\[ *[0-9]*%\] Built target' -e '^$$' >&2; \
	  exit $$status
	@./build/default/$(PROGRAM)/$(PROGRAM)

# make test, and the whole suite again in the sanitizer build and with the
# software extended type (faults detected, the fault matrix under valgrind:
# what a machine without the x87 runs): each target's preset, built, then
# its tests.
preset_test := default
preset_sanitize := sanitize
preset_test-soft-ext := soft-ext
test sanitize test-soft-ext: %:
	@cmake --preset $(preset_$*) >/dev/null
	@$(call configured,$(preset_$*),RIEGO_TESTS_BUILT) || \
	  { echo "make $*: the tests need GoogleTest, which was not found (Debian package libgtest-dev)" >&2; exit 1; }
	@$(MAKE) --no-print-directory preset-$(preset_$*)
	ctest --preset $(preset_$*)

# The full bit-for-bit comparison of the software extended type with the x87
# (tests/tools/ext_equality.cpp): pairs per operation, arguments per formula.
EQUALITY_PAIRS ?= 100000000
EQUALITY_ARGUMENTS ?= 10000000
ext-equality: build
	./build/default/tests/ext_equality $(EQUALITY_PAIRS) $(EQUALITY_ARGUMENTS) $(JOBS)

# The passes of power_double and log10_double against the extended path,
# bit for bit (tests/tools/double_pass_check.cpp): arguments per family.
DOUBLE_PASS_ARGUMENTS ?= 100000000
double-pass-check: build
	./build/default/tests/double_pass_check $(DOUBLE_PASS_ARGUMENTS)

# Every short cell the table mode reads without the general scan, compared
# with parse_real and parse_integer (tests/tools/cell_number_check.cpp).
cell-check: build
	./build/default/tests/cell_number_check 7 9 $(JOBS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install build/default --prefix "$(PREFIX)" --strip

bench:
	@cmake --preset bench >/dev/null
	@$(call configured,bench,RIEGO_BENCH_BUILT) || \
	  { echo "make bench: the benchmarks need Google Benchmark, which was not found (Debian package libbenchmark-dev)" >&2; exit 1; }
	@$(MAKE) --no-print-directory preset-bench
	./build/bench/bench/riego_bench

# Each fuzz target runs FUZZ_SECONDS on a scratch copy of its seed corpus
# (build/fuzz/run/<target>/corpus); a crashing input is kept in
# build/fuzz/run/<target>/findings/ and fails the make.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_read_free fuzz_fields fuzz_csv

fuzz: need-fuzz
	$(MAKE) --no-print-directory preset-fuzz
	@set -e; for t in $(FUZZ_TARGETS); do \
	  run=build/fuzz/run/$$t; rm -rf $$run; mkdir -p $$run/corpus $$run/findings; \
	  cp fuzz/corpus/$$t/* $$run/corpus/; \
	  if ! ./build/fuzz/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	      -artifact_prefix=$$run/findings/ $$run/corpus >$$run/log 2>&1; then \
	    tail -n 40 $$run/log; echo "$$t: finding kept in $$run/findings/"; exit 1; \
	  fi; \
	  echo "$$t: $$(sed -n 's/^stat::number_of_executed_units: *//p' $$run/log) executions in $(FUZZ_SECONDS) s"; \
	done

# The Windows programs, cross-built with MinGW-w64 (build/windows/<program>/<program>.exe),
# and the whole test suite run with them under wine; the 64-bit ARM Linux
# programs, cross-built and statically linked (build/aarch64/<program>/<program>),
# and the whole suite under qemu-aarch64.
windows aarch64: %: need-%
	$(MAKE) --no-print-directory preset-$*

test-windows: need-test-windows windows
	./tests/windows/wine_run.sh
	ctest --preset windows

test-aarch64: need-test-aarch64 aarch64
	ctest --preset aarch64

# The suite in WebAssembly (build/wasm/<program>/<program>.js, run by node)
# and the whole test suite under node.
# The page (build/web/) comes with it, with xterm.js from the npm packages
# of web/package-lock.json (exact versions), installed into build/npm when
# missing or changed; npm comes with Debian's nodejs or its own package.
npm_dir := build/npm
npm_installed := $(npm_dir)/node_modules/.package-lock.json

$(npm_installed): web/package.json web/package-lock.json
	@command -v npm >/dev/null || ./.ci/need-packages npm
	mkdir -p $(npm_dir)
	cp web/package.json web/package-lock.json $(npm_dir)/
	cd $(npm_dir) && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error

web: need-web $(npm_installed)
	$(MAKE) --no-print-directory preset-wasm

test-web: need-test-web web
	ctest --preset wasm

# The page in headless Chromium (web/test/pagina.test.js), served on
# 127.0.0.1; screenshots of its pages in build/web-screenshots/.
browser_env = RIEGO_WEB_DIR=$(CURDIR)/build/web RIEGO_SOURCE_DIR=$(CURDIR) RIEGO_WASM_DIR=$(CURDIR)/build/wasm \
  NODE_PATH=$(CURDIR)/$(npm_dir)/node_modules
test-browser: need-test-browser web
	$(browser_env) node --test web/test/pagina.test.js

# The page's size and speed (bench/web/pagina.js): figures, not a test.
bench-web: need-bench-web web build
	$(browser_env) node bench/web/pagina.js build/web . build/default/laterales/laterales

# The Linux and the Windows build compared: powl and log10l on the arguments
# of the suite's formulas (bit patterns), and SCRIPTS random keyboard
# scripts per program (standard output, exit status, error line).
SCRIPTS ?= 2000
checks := build/checks

pow-check: build need-test-windows windows
	mkdir -p $(checks)
	./build/default/tests/pow_log10_check write >$(checks)/pow_log10.linux
	./tests/windows/wine_run.sh build/windows/tests/pow_log10_check.exe write >$(checks)/pow_log10.windows
	./build/default/tests/pow_log10_check compare $(checks)/pow_log10.linux $(checks)/pow_log10.windows

# Every float's shortest text (common/console/shortest_float) against
# std::to_chars: all 2^32 bit patterns, on SHORTEST_THREADS threads.
SHORTEST_THREADS ?= 6
shortest-check: build
	./build/default/tests/shortest_check $(SHORTEST_THREADS)

# Python 3 may come from elsewhere than Debian's package: only its command counts.
differential: build need-test-windows windows
	command -v python3 >/dev/null || ./.ci/need-packages python3
	rm -rf $(checks)/differential
	python3 tests/tools/differential.py --scripts $(SCRIPTS) --jobs $(JOBS) --keep $(checks)/differential \
	  build/default build/windows

# The four packages in build/dist/: the Linux archive and Debian package
# (CPack), the Windows zip and the page's zip. `make test` then checks what each holds.
dist: build need-dist windows web
	rm -rf build/dist
	cd build/default && cpack -B $(CURDIR)/build/dist >/dev/null
	rm -rf build/dist/_CPack_Packages
	cmake --build --preset windows --target windows_zip
	cmake --build --preset wasm --target web_zip
	@ls -l build/dist

# A copy of the sources configured as if GoogleTest and Google Benchmark were
# missing: make run builds and runs a program, make test and make bench say
# what they lack (tests/minimal_build.sh; CI runs it).
minimal-build:
	./tests/minimal_build.sh .

clean:
	rm -rf build
