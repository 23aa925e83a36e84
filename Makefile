# Front door: the real build is CMake (see CMakePresets.json).
PROGRAM ?= laterales
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# make install: the programs and their manual pages under $(DESTDIR)$(PREFIX).
PREFIX ?= /usr/local

.PHONY: all build run test install sanitize bench fuzz clean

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

clean:
	rm -rf build
