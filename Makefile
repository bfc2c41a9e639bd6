# Entry points: `make run` and `make test` do all set-up on a fresh machine.
ARGS ?= --version
JOBS ?= $(shell nproc)

.PHONY: deps build run test test-default test-asan test-tsan bench clean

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

test: test-default test-asan test-tsan

bench: build
	@scripts/run-benchmarks build/default/bench

clean:
	rm -rf build
