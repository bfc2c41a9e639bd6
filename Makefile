# Entry points: `make run` and `make test` do all set-up on a fresh machine;
# `make check` is the edit-compile-test loop (the default build and its tests).
ARGS ?= --version
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: deps layers build run check test test-default test-asan test-tsan bench clean

deps:
	@scripts/install-deps

# Includes point down the layer table of docs/layers.md.
layers:
	@scripts/check-layers

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

run: build
	@build/default/bin/corvane_text $(ARGS)

check: layers
	@$(MAKE) --no-print-directory test-default

test-default: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)
	@ctest --preset default

# One clang build serves the ASan and UBSan tests and the libFuzzer targets.
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan
	@scripts/run-fuzzers build/asan/fuzz $(FUZZ_SECONDS)

# Only the tests labelled "threads" are built and run.
test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan

# The default build runs last, so the run ends with its CTest summary.
test: deps layers
	@$(MAKE) --no-print-directory test-asan test-tsan
	@$(MAKE) --no-print-directory test-default

# The benchmarks' peers are installed only here.
bench:
	@scripts/install-deps scripts/bench-packages
	@$(MAKE) --no-print-directory build
	@scripts/run-benchmarks build/default/bench

clean:
	rm -rf build
