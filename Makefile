# Front door: the real build is CMake (see CMakePresets.json).
PROGRAM ?= laterales
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# make install: the programs and their manual pages under $(DESTDIR)$(PREFIX).
PREFIX ?= /usr/local

.PHONY: all build run test install sanitize bench fuzz test-soft-ext ext-equality windows test-windows aarch64 test-aarch64 pow-check differential dist clean

all: build

build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# Standard output holds only the program's screen: the build of what the
# program needs reports on standard error, and says nothing when up to date.
run:
	@cmake --preset default >/dev/null
	@out=$$(cmake --build --preset default --target $(PROGRAM) -j $(JOBS) -- --no-print-directory 2>&1); status=$$?; \
	  printf '%s\n' "$$out" | grep -v -e '^\[ *[0-9]*%\] Built target' -e '^$$' >&2; \
	  exit $$status
	@./build/default/$(PROGRAM)/$(PROGRAM)

test: build
	ctest --preset default

# The whole suite again with the software extended type, faults detected
# and the fault matrix under valgrind: what a machine without the x87 runs.
test-soft-ext:
	cmake --preset soft-ext >/dev/null
	cmake --build --preset soft-ext -j $(JOBS)
	ctest --preset soft-ext

# The full bit-for-bit comparison of the software extended type with the x87
# (tests/tools/ext_equality.cpp): pairs per operation, arguments per formula.
EQUALITY_PAIRS ?= 100000000
EQUALITY_ARGUMENTS ?= 10000000
ext-equality: build
	./build/default/tests/ext_equality $(EQUALITY_PAIRS) $(EQUALITY_ARGUMENTS) $(JOBS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install build/default --prefix "$(PREFIX)" --strip

sanitize:
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize

bench:
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	./build/bench/bench/riego_bench

# Each fuzz target runs FUZZ_SECONDS on a scratch copy of its seed corpus
# (build/fuzz/run/<target>/corpus); a crashing input is kept in
# build/fuzz/run/<target>/findings/ and fails the make.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_read_free fuzz_fields

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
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
# and the whole test suite run with them under wine. The Debian packages
# they need are installed when missing.
WINDOWS_BUILD_PACKAGES := g++-mingw-w64-x86-64 googletest
WINDOWS_TEST_PACKAGES := $(WINDOWS_BUILD_PACKAGES) wine wine64

windows:
	./.ci/need-packages $(WINDOWS_BUILD_PACKAGES)
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

test-windows:
	./.ci/need-packages $(WINDOWS_TEST_PACKAGES)
	$(MAKE) windows
	./tests/windows/wine_run.sh
	ctest --preset windows

# The 64-bit ARM Linux programs, cross-built and statically linked
# (build/aarch64/<program>/<program>), and the whole test suite run with them
# under qemu-aarch64. The Debian packages they need are installed when missing.
AARCH64_BUILD_PACKAGES := g++-aarch64-linux-gnu googletest
AARCH64_TEST_PACKAGES := $(AARCH64_BUILD_PACKAGES) qemu-user

aarch64:
	./.ci/need-packages $(AARCH64_BUILD_PACKAGES)
	cmake --preset aarch64 >/dev/null
	cmake --build --preset aarch64 -j $(JOBS)

test-aarch64:
	./.ci/need-packages $(AARCH64_TEST_PACKAGES)
	$(MAKE) aarch64
	ctest --preset aarch64

# The Linux and the Windows build compared: powl and log10l on the arguments
# of the suite's formulas (bit patterns), and SCRIPTS random keyboard
# scripts per program (standard output, exit status, error line).
SCRIPTS ?= 2000
checks := build/checks

pow-check: build
	./.ci/need-packages $(WINDOWS_TEST_PACKAGES)
	$(MAKE) windows
	mkdir -p $(checks)
	./build/default/tests/pow_log10_check write >$(checks)/pow_log10.linux
	./tests/windows/wine_run.sh build/windows/tests/pow_log10_check.exe write >$(checks)/pow_log10.windows
	./build/default/tests/pow_log10_check compare $(checks)/pow_log10.linux $(checks)/pow_log10.windows

differential: build
	./.ci/need-packages $(WINDOWS_TEST_PACKAGES)
	command -v python3 >/dev/null || ./.ci/need-packages python3
	$(MAKE) windows
	rm -rf $(checks)/differential
	python3 tests/tools/differential.py --scripts $(SCRIPTS) --jobs $(JOBS) --keep $(checks)/differential \
	  build/default build/windows

# The three packages in build/dist/: the Linux archive and Debian package
# (CPack), the Windows zip. `make test` then checks what each holds.
DIST_PACKAGES := $(WINDOWS_BUILD_PACKAGES) mandoc zip

dist: build
	./.ci/need-packages $(DIST_PACKAGES)
	$(MAKE) windows
	rm -rf build/dist
	cd build/default && cpack -B $(CURDIR)/build/dist >/dev/null
	rm -rf build/dist/_CPack_Packages
	cmake --build --preset windows --target windows_zip
	@ls -l build/dist

clean:
	rm -rf build
