# The two commands a newcomer needs: `make play` and `make test`. Both install what is missing first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
ODR_BUILD  ?= build-odr
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8080
# emscripten's JavaScript tools need Debian's node modules (node-acorn), also under a node of its own.
WEB_NODE_PATH ?= /usr/share/nodejs
WEB_PYTHON ?= /usr/bin/python3
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

PREFIX     ?= /usr/local

.PHONY: play test bench bench-report asan-test odr-check setup configure build install bake-nav fuzz check-scenes screenshots format \
	format-check clean web web-serve web-test sound-test

# tanker-run exits with 3 when there is no display; its one line says what to run instead.
play: build
	@./$(BUILD)/tanker-run $(ARGS); rc=$$?; [ $$rc -eq 3 ] || exit $$rc

# Every test case is a ctest test of its own; they run side by side, one per core.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	./$(BUILD)/bench/benchmarks --benchmark_min_time=0.2

# Measures everything the docs quote (benchmarks pinned to one core, whole-process timings, sizes, the
# test time, instruction counts) and writes the figures into docs/benchmarks.md, the README and the other
# docs' marked blocks (tools/bench_report.py; BENCH_CPU, BENCH_REPETITIONS, BENCH_ARGS).
bench-report: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	JOBS=$(JOBS) python3 ./tools/bench_report.py --build $(BUILD) $(BENCH_ARGS)

asan-test: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTANKER_SANITIZE=ON -DTANKER_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" $(CMAKE_ARGS) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The one-definition-rule check: the game linked with LTO, unoptimised (only the types are compared),
# where a type defined twice with different bodies fails the link (-Werror=odr).
odr-check: setup
	cmake -S . -B $(ODR_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DTANKER_ODR=ON \
	  -DTANKER_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	cmake --build $(ODR_BUILD) -j $(JOBS) --target tanker-run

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

# The stripped game and its data into $(PREFIX) (bin/, share/tanker-run/, a desktop entry and an icon).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# Bakes the navigation mesh of every scene of scenes/build.json into scenes/nav/ (commit the result).
bake-nav: build
	./$(BUILD)/tanker-run --bake-nav

# Renders the README screenshots headless into docs/screenshots/ (tools/screenshots.sh).
screenshots: build
	./tools/screenshots.sh $(BUILD)

# The browser build (docs/web.md): libraries from Debian's source packages once, then the game.
# The navigation bakes are the scenes' own (scenes/nav, make bake-nav), preloaded with them.
web:
	@./scripts/setup --web
	./scripts/web-deps $(WEB_BUILD)
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) >/dev/null
	NODE_PATH=$(WEB_NODE_PATH) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the page on this machine's loopback; WEB_HOST=0.0.0.0 lets a phone on the network in.
web-serve: web
	python3 ./tools/web_serve.py $(WEB_BUILD) --host $${WEB_HOST:-127.0.0.1} --port $(WEB_PORT)

# Level 1 played in a window under Xvfb into a PulseAudio null sink, recorded and measured with sox:
# the engine is heard and rises with the speed (tests/sound/recording_test.py, about 35 s).
sound-test: build
	@./scripts/setup --sound
	python3 ./tests/sound/recording_test.py $(BUILD)

# The game in headless Chromium, driven over its DevTools protocol (tests/web/browser_test.py).
# Debian's python3 (python3-websocket); the desktop build is the benchmark's yardstick.
web-test: web build
	$(WEB_PYTHON) ./tests/web/browser_test.py $(WEB_BUILD)

SOURCES = $(shell git ls-files -co --exclude-standard -- '*.h' '*.inl' '*.cpp' 2>/dev/null)

format:
	clang-format -i $(SOURCES)

format-check: setup
	clang-format --dry-run -Werror $(SOURCES)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(ODR_BUILD) $(WEB_BUILD) build-fuzz
