# A thin front over CMake. `make test` builds and runs every test twice:
# plainly in build/ and with AddressSanitizer and UBSan in build-asan/.
SHELL := /bin/bash
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test format bench fuzz install run deps clean

all: build

deps:
	@scripts/deps

build: deps
	@cmake -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build build -j $(JOBS)

test: deps
	@cmake -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR=ON -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build build -j $(JOBS)
	@cmake -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DORVANE_WERROR=ON -DORVANE_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@echo "== plain build"; cd build && ctest -j $(JOBS) --output-on-failure | tail -n 40; exit $${PIPESTATUS[0]}
	@echo "== sanitizer build"; cd build-asan && ctest -j $(JOBS) --output-on-failure | tail -n 40; exit $${PIPESTATUS[0]}

# Lays out every tracked .cpp and .h file with clang-format.
format: deps
	@cmake -P cmake/format.cmake

bench: deps
	@cmake -S . -B build-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON -DORVANE_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*_bench; do echo "== $$b"; $$b; done

# Fuzz targets (clang, libFuzzer). FUZZ_SECONDS per target.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/deps --fuzz
	@CXX=clang++ cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/fuzz/fuzz_*; do \
	  name=$$(basename $$f); corpus=$(CURDIR)/fuzz-corpus/$$name; mkdir -p $$corpus; \
	  echo "== $$name for $(FUZZ_SECONDS)s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $$corpus $(CURDIR)/build-fuzz/fuzz/seeds/$$name || exit 1; \
	done

install: build
	@cmake --install build --prefix $(PREFIX)

# The editor works on the files of make's current directory.
run: build
	@"$(CURDIR)/build/orvane"

clean:
	rm -rf build build-asan build-bench build-fuzz
