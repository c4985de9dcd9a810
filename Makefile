# Thin front end over the CMake presets. Each of demo, test and bench works alone on a fresh
# Debian machine: it installs what is missing, builds, and runs.
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)

.PHONY: all deps configure build test demo bench format clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

demo: build
	$(BUILD)/bin/torvane-demo

bench: PRESET = release
bench: build
	$(BUILD)/bin/torvane-bench $(BENCH_ARGS)

format:
	git ls-files -- '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
