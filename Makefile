# Entry points: `make run` and `make test` do all set-up on a fresh machine.
ARGS ?= --version
JOBS ?= $(shell nproc)

.PHONY: deps build run test test-default test-asan test-tsan test-fuzz bench clean
FUZZ_SECONDS ?= 60

deps:
	@scripts/install-deps

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

run: build
	@build/default/bin/corvane_text $(ARGS)

test-default: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)
	@ctest --preset default

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan

test-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzzers build/fuzz/fuzz $(FUZZ_SECONDS)

# The default build runs last, so the run ends with its CTest summary.
test: deps
	@$(MAKE) --no-print-directory test-fuzz test-tsan test-asan
	@$(MAKE) --no-print-directory test-default

# Benchmark peers and data are installed here only, never in CI.
bench: deps
	@scripts/install-bench-deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)
	@bench/zgit/make_bench_repos.sh build/bench-repos
	@CORVANE_BENCH_REPOS=build/bench-repos scripts/run-benchmarks build/default/bench

clean:
	rm -rf build
