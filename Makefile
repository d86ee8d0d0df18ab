# The two commands a newcomer needs: `make play` and `make test`. Both install what is missing first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

.PHONY: play test bench asan-test fuzz setup configure build check-scenes screenshots format format-check clean

# tanker-run exits with 3 when there is no display; its one line says what to run instead.
play: build
	@./$(BUILD)/tanker-run $(ARGS); rc=$$?; [ $$rc -eq 3 ] || exit $$rc

test: build
	cd $(BUILD) && ctest --output-on-failure

bench: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	./$(BUILD)/bench/benchmarks --benchmark_min_time=0.2

asan-test: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTANKER_SANITIZE=ON -DTANKER_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" $(CMAKE_ARGS) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure

# The libFuzzer targets (clang, ASan, UBSan) for FUZZ_SECONDS each (tools/fuzz.sh).
FUZZ_SECONDS ?= 60
fuzz: setup
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) ./tools/fuzz.sh

setup:
	@./scripts/setup

configure: setup
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

check-scenes: build
	./$(BUILD)/tanker-run --check-scenes

# Renders the README screenshots headless into docs/screenshots/ (tools/screenshots.sh).
screenshots: build
	./tools/screenshots.sh $(BUILD)

SOURCES = $(shell git ls-files -co --exclude-standard -- '*.h' '*.inl' '*.cpp' 2>/dev/null)

format:
	clang-format -i $(SOURCES)

format-check:
	clang-format --dry-run -Werror $(SOURCES)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
