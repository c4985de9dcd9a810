# Thin front end over the CMake presets. Each of demo, test and bench works alone on a fresh
# Debian machine: it installs what is missing, builds, and runs.
PRESET ?= release
JOBS ?= $(shell nproc)
# Recursive, so that a target's own PRESET (bench) picks its own build folder.
BUILD = build/$(PRESET)

.PHONY: all deps configure build test demo bench install-check fuzz format clean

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

# Records a run of the demo's operator into a file, then replays that file in a new process; records
# a move of the library's manager into a file and replays that file (torvane-replay); then
# moves faces of a bracket under constraints and draws them into move_face.svg; then folds a webbed
# tray and a Miura sheet from their flat patterns and draws their blanks and folded results; then
# diagnoses a block's constraints and proposes constraints for two unconstrained blocks; then moves
# a side and a hole of a mirrored plate with a hole pattern and draws it into design_intent.svg.
demo: build
	$(BUILD)/bin/torvane-demo $(BUILD)/torvane-demo.tvr
	$(BUILD)/bin/torvane-demo --replay $(BUILD)/torvane-demo.tvr
	$(BUILD)/bin/torvane-replay
	$(BUILD)/bin/torvane-move-face $(BUILD)/move_face.svg
	$(BUILD)/bin/torvane-fold-carton $(BUILD)
	$(BUILD)/bin/torvane-diagnose
	$(BUILD)/bin/torvane-design-intent $(BUILD)/design_intent.svg

# Installs the build into a temporary prefix, checks that the libraries export only what the
# installed headers declare (all but the solver's, whose tests link its core), then configures,
# builds and runs examples/host against the installed package alone. First it checks that the
# README shows that very program.
install-check: build
	@scripts/check-readme.sh
	@prefix=$$(mktemp -d) && trap 'rm -rf "$$prefix"' EXIT && \
	cmake --install $(BUILD) --prefix "$$prefix/install" && \
	libraries=$$(ls "$$prefix"/install/lib/libTorvane*.so | grep -v PlatformSolver | paste -sd ';') && \
	cmake "-DLIBRARIES=$$libraries" -DHEADERS="$$prefix/install/include/Torvane" -P cmake/CheckExports.cmake && \
	cmake -S examples/host -B "$$prefix/host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_PREFIX_PATH="$$prefix/install" && \
	cmake --build "$$prefix/host" -j $(JOBS) && \
	"$$prefix/host/torvane-host"

# BENCH_ARGS reaches the shell as written (make expands no $ in it), so a filter that holds shell
# characters is quoted inside it: BENCH_ARGS="--benchmark_filter='^(fold_tray|measure)$'".
bench: override PRESET = release
bench: build
	$(BUILD)/bin/torvane-bench $(value BENCH_ARGS)

# Builds the libFuzzer targets (clang, ASan and UBSan), writes their seeds from real records (those
# of the loaders are recorded runs of each operator), and runs each for FUZZ_SECONDS; a target stops at its first finding, which goes to
# build/fuzz/findings/<target>, and the others still run.
FUZZ_SECONDS ?= 60
LOADED_OPERATORS = YaxVariationalManager YaxVariationalImpactRequest YaxVarConstraintsAnalyzer \
  YaxVariationalAutomaticConstraining YaxVariationalSheetCartonOperator YaxVarConstraintsToolsOperator \
  YaxTransformPCurveOpe
FUZZ_TARGETS = expression-parser math-stream record-file geometry-block services-record \
  $(addprefix load-,$(LOADED_OPERATORS))
fuzz:
	@scripts/install-deps.sh --fuzz
	@test -f build/fuzz/build.ninja || cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	build/fuzz/bin/torvane-fuzz-seeds build/fuzz/seeds
	@failed=; for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$target build/fuzz/findings/$$target && \
	  echo "fuzzing $$target for $(FUZZ_SECONDS) s" && \
	  build/fuzz/bin/fuzz-$$target -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -malloc_limit_mb=1024 \
	    -timeout=10 -print_final_stats=1 -artifact_prefix=build/fuzz/findings/$$target/ \
	    build/fuzz/corpus/$$target build/fuzz/seeds/$$target || failed="$$failed $$target"; \
	done; \
	if [ -n "$$failed" ]; then echo "findings in:$$failed (see build/fuzz/findings)"; exit 1; fi

format:
	git ls-files -- '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
