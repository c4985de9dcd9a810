# Thin front end over the CMake presets. Each of demo, test and bench works alone on a fresh
# Debian machine: it installs what is missing, builds, and runs.
PRESET ?= release
JOBS ?= $(shell nproc)
# Recursive, so that a target's own PRESET (bench) picks its own build folder.
BUILD = build/$(PRESET)

.PHONY: all deps configure build test demo bench format clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)
	@ln -sfn $(BUILD)/compile_commands.json compile_commands.json

test: build
	ctest --preset $(PRESET) -j $(JOBS)

# Records a run of the demo's operator into a file, then replays that file in a new process.
demo: build
	$(BUILD)/bin/torvane-demo $(BUILD)/torvane-demo.tvr
	$(BUILD)/bin/torvane-demo --replay $(BUILD)/torvane-demo.tvr

bench: override PRESET = release
bench: build
	$(BUILD)/bin/torvane-bench $(BENCH_ARGS)

format:
	git ls-files -- '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
