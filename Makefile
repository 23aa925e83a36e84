# Front door: the real build is CMake (see CMakePresets.json).
PROGRAM ?= coeficientes
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# make install: the programs and their manual pages under $(DESTDIR)$(PREFIX).
PREFIX ?= /usr/local

.PHONY: all build run test install sanitize bench clean

all: build

build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
	@./build/default/$(PROGRAM)/$(PROGRAM)

test: build
	ctest --preset default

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

clean:
	rm -rf build
