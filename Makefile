# A thin front over CMake. `make` builds the program and its data files in
# build/; `make test` builds the rest there and runs every test twice:
# plainly in build/ and with AddressSanitizer and UBSan in build-asan/.
SHELL := /bin/bash
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
# The recipes read these from the environment, always inside double quotes,
# so that a path with blanks, quotes or any other byte stays one word.
export PREFIX JOBS FUZZ_SECONDS

# build/ is configured the same way for every command, so that `make test`
# after `make` reuses the program instead of building it again. A new
# build/ leaves the tests out until `make test` asks for them, so that the
# program alone needs none of their packages.
CONFIGURE_BUILD = cmake -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANE_WERROR=ON -DCMAKE_INSTALL_PREFIX="$$PREFIX"
NEW_BUILD_TESTS = $$([ -f build/CMakeCache.txt ] || echo -DORVANE_TESTS=OFF)
PROGRAM_TARGETS = --target orvane orvane_data

.PHONY: all build test format bench fuzz install run clean

all: build

build:
	@scripts/deps build
	@$(CONFIGURE_BUILD) $(NEW_BUILD_TESTS) >/dev/null
	@cmake --build build -j "$$JOBS" $(PROGRAM_TARGETS)

test:
	@scripts/deps test
	@$(CONFIGURE_BUILD) -DORVANE_TESTS=ON >/dev/null
	@cmake --build build -j "$$JOBS"
	@cmake -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DORVANE_WERROR=ON \
	  -DORVANE_SANITIZE=ON -DCMAKE_INSTALL_PREFIX="$$PREFIX" >/dev/null
	@cmake --build build-asan -j "$$JOBS"
	@scripts/run-tests build build-asan

# Lays out every tracked .cpp and .h file with clang-format.
format:
	@scripts/deps format
	@cmake -P cmake/format.cmake

bench:
	@scripts/deps bench
	@cmake -S . -B build-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON \
	  -DORVANE_TESTS=OFF >/dev/null
	@cmake --build build-bench -j "$$JOBS"
	@for b in build-bench/bench/*_bench; do echo "== $$b"; "$$b" || exit 1; done

# Fuzz targets (clang, libFuzzer), FUZZ_SECONDS each. The corpus grows in
# fuzz-corpus/, an input that fails is kept in fuzz-artifacts/; both paths
# are absolute, since each target works in a scratch directory of its own.
fuzz:
	@scripts/deps fuzz
	@CXX=clang++ cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF >/dev/null
	@cmake --build build-fuzz -j "$$JOBS"
	@here=$$(pwd); mkdir -p "$$here/fuzz-artifacts"; \
	for f in build-fuzz/fuzz/fuzz_*; do \
	  name=$${f##*/}; corpus="$$here/fuzz-corpus/$$name"; mkdir -p "$$corpus"; \
	  echo "== $$name for $${FUZZ_SECONDS}s"; \
	  "$$f" -max_total_time="$$FUZZ_SECONDS" -print_final_stats=1 \
	    -artifact_prefix="$$here/fuzz-artifacts/$$name-" \
	    "$$corpus" "$$here/build-fuzz/fuzz/seeds/$$name" || exit 1; \
	done

install: build
	@cmake --install build --prefix "$$PREFIX"

# The editor works on the files of make's current directory. What the
# build prints is kept in build/run-build.log and shown only when it fails,
# so that the editor starts on a clean screen.
run:
	@scripts/deps build
	@mkdir -p build; { $(CONFIGURE_BUILD) $(NEW_BUILD_TESTS) && \
	  cmake --build build -j "$$JOBS" $(PROGRAM_TARGETS); } >build/run-build.log 2>&1 || \
	  { cat build/run-build.log; exit 1; }
	@./build/orvane

clean:
	rm -rf build build-asan build-bench build-fuzz
