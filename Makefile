# Front door: the real build is CMake (see CMakePresets.json).
PROGRAM ?= laterales
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# make install: the programs and their manual pages under $(DESTDIR)$(PREFIX).
PREFIX ?= /usr/local

.PHONY: all build run test test-soft-ext ext-equality install sanitize bench fuzz clean

all: build

build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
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
	DESTDIR="$(DESTDIR)" cmake --install build/default --prefix "$(PREFIX)"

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

clean:
	rm -rf build
