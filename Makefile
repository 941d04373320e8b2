# Set-up and build shortcuts; see README.md.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
# The benchmarks build optimised, in a folder of their own, so that the
# test build keeps its settings.
BENCH_BUILD_DIR ?= build-bench
BENCH_BUILD_TYPE ?= Release
BENCH_RUNS ?= 21
# xcb is measured on a virtual X server of this screen size.
BENCH_XVFB_SCREEN ?= 1280x1024x24

.PHONY: run test bench build configure clean

run: DEPS = build run
test: DEPS = build run test
bench: DEPS = build run bench
bench: BUILD_DIR = $(BENCH_BUILD_DIR)
bench: CMAKE_FLAGS += -DVELKOR_BUILD_BENCH=ON -DVELKOR_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=$(BENCH_BUILD_TYPE)

configure:
	@scripts/install-deps.sh $(or $(DEPS),build)
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	./$(BUILD_DIR)/velkor

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

bench: build
	xvfb-run -a -s "-screen 0 $(BENCH_XVFB_SCREEN)" ./$(BENCH_BUILD_DIR)/bench/velkor_bench --runs $(BENCH_RUNS)

clean:
	rm -rf $(BUILD_DIR) $(BENCH_BUILD_DIR)
