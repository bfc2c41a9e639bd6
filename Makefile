# Entry points: `make run` and `make test` do all set-up on a fresh machine;
# `make check` is the edit-compile-test loop (the default build and its tests).
ARGS ?= --version
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

# The folder make was started from: `make -C` changes into the project, but a
# relative path in ARGS names a file of the caller's.
CALLER_DIR := $(or $(PWD),$(CURDIR))

# Configures a preset, showing CMake's messages only when it fails (they name
# what is missing).
configure = @mkdir -p build && cmake --preset $(1) >build/configure-$(1).log 2>&1 || \
	{ cat build/configure-$(1).log; echo "make: configuring the $(1) build failed (build/configure-$(1).log)"; exit 1; }

.PHONY: deps packages layers build run install uninstall check test test-default test-asan test-tsan bench clean

deps:
	@scripts/install-deps

# Everything the CMake files and the tests need comes from scripts/debian-packages.
packages: deps
	@scripts/check-packages

# Includes point down the layer table of docs/layers.md.
layers:
	@scripts/check-layers

# Only the programs: the tests and benchmarks are built by `make check`,
# `make test` and `make bench`.
build: deps
	$(call configure,default)
	@cmake --build --preset default -j $(JOBS) --target programs

run: build
	@cd "$(CALLER_DIR)" && "$(CURDIR)/build/default/bin/corvane_text" $(ARGS)

# PREFIX and DESTDIR as usual; uninstall removes what the last install wrote.
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install build/default --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" cmake --build build/default --target uninstall

check: layers
	@$(MAKE) --no-print-directory test-default

test-default: deps
	$(call configure,default)
	@cmake --build --preset default -j $(JOBS)
	@ctest --preset default

# One clang build serves the ASan and UBSan tests and the libFuzzer targets.
test-asan: deps
	$(call configure,asan)
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan
	@scripts/run-fuzzers build/asan/fuzz $(FUZZ_SECONDS)

# Only the tests labelled "threads" are built and run.
test-tsan: deps
	$(call configure,tsan)
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan

# The default build runs last, so the run ends with its CTest summary.
# DROP_STAGE_BUILDS=1 removes each sanitizer build once its stage has passed,
# so that a machine with little disk holds one build at a time.
DROP_STAGE_BUILDS ?=
test: packages layers
	@$(MAKE) --no-print-directory test-asan
	@$(if $(DROP_STAGE_BUILDS),rm -rf build/asan)
	@$(MAKE) --no-print-directory test-tsan
	@$(if $(DROP_STAGE_BUILDS),rm -rf build/tsan)
	@$(MAKE) --no-print-directory test-default

# Benchmark peers and data are installed here only, never in CI.
bench: deps
	@scripts/install-bench-deps
	$(call configure,default)
	@cmake --build --preset default -j $(JOBS)
	@bench/zgit/make_bench_repos.sh build/bench-repos
	@tests/tandril/text/lexer/textmate_grammars/fetch build/default || echo "make bench: the TextMate grammars and their reference were not fetched; their benchmark skips"
	@CORVANE_BENCH_REPOS=build/bench-repos scripts/run-benchmarks build/default/bench

clean:
	rm -rf build
