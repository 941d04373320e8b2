# Set-up and build shortcuts; see docs/building.md.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
# The benchmarks build optimised, in a folder of their own, so that the
# test build keeps its settings.
BENCH_BUILD_DIR ?= build-bench
BENCH_BUILD_TYPE ?= Release
BENCH_RUNS ?= 21
# xcb is measured on a private virtual X server of this screen size (24-bit
# colour), whose display number the server picks itself.
BENCH_XVFB_SCREEN ?= 1280x1024

.PHONY: run test bench bench-net bench-diag build configure clean

run: DEPS = build run
test: DEPS = build run test
# The suite also validates the desktop files and runs the installed program.
test: DEPS += desktop
bench: DEPS = build run bench
bench: BUILD_DIR = $(BENCH_BUILD_DIR)
bench: CMAKE_FLAGS += -DVELKOR_BUILD_BENCH=ON -DVELKOR_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=$(BENCH_BUILD_TYPE)
# The network bench builds in the ordinary folder (its emulator is optimised
# whatever the build type), so after "make test" it costs one more program.
bench-net: DEPS = build bench-net
bench-net: CMAKE_FLAGS += -DVELKOR_BUILD_BENCH=ON
bench-diag: DEPS = build
bench-diag: BUILD_DIR = $(BENCH_BUILD_DIR)
bench-diag: CMAKE_FLAGS += -DVELKOR_BUILD_BENCH=ON -DVELKOR_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=$(BENCH_BUILD_TYPE)

configure:
	@scripts/install-deps.sh $(or $(DEPS),build)
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

# The program alone: the test suite is built by "make test", in the same
# folder, so nothing is built twice.
run: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target velkor
	./$(BUILD_DIR)/velkor

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

bench: build
	tests/support/x-session.sh $(BENCH_XVFB_SCREEN) -- ./$(BENCH_BUILD_DIR)/bench/velkor_bench --runs $(BENCH_RUNS)

# Real TCP between two network namespaces over emulated paths (as root).
# QUICK=1: one short run per cell; PATHS=lossy,long,lan,bloated,shallow: some
# of the paths. The table and the plot go to $(BUILD_DIR)/bench-net/.
bench-net: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target velkor_bench_net
	./$(BUILD_DIR)/bench/netpath/velkor_bench_net $(if $(QUICK),--quick) $(if $(PATHS),--paths $(PATHS)) \
		--out $(BUILD_DIR)/bench-net

# One reading of the connection diagnosis with thousands of connections,
# against the bare netlink dump (as root, in a namespace of its own).
bench-diag: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target velkor_bench_diag
	./$(BUILD_DIR)/bench/velkor_bench_diag

clean:
	rm -rf $(BUILD_DIR) $(BENCH_BUILD_DIR)

.PHONY: deb lintian test-deb screenshot

# The Debian package, built from a clean copy of the tree into $(DEB_DIR),
# where the package test looks for it.
DEB_DIR = $(BUILD_DIR)/deb

deb: DEPS = build packaging
deb:
	@scripts/install-deps.sh $(DEPS)
	JOBS=$(JOBS) scripts/build-deb.sh $(DEB_DIR)

lintian:
	@scripts/install-deps.sh packaging
	lintian --fail-on error,warning $(DEB_DIR)/*.changes

# The tests of tests/package: the installed files, and the package unpacked
# into a scratch folder and checked there; unlike in "make test", a missing
# package fails.
test-deb: DEPS = build run test desktop packaging
test-deb: build
	VELKOR_REQUIRE_PACKAGE=1 ctest --test-dir $(BUILD_DIR) --output-on-failure -L package

# Retakes the README's screenshot, docs/screenshot.png, from the built program.
screenshot: DEPS = build run desktop screenshot
screenshot: build
	scripts/screenshot.sh $(BUILD_DIR)/velkor docs/screenshot.png

.PHONY: test-release

# Everything above, as a new user of a Debian release does it, in a fresh
# bare root of that release (as root; see scripts/test-release.sh).
RELEASE ?= trixie
test-release:
	scripts/test-release.sh $(RELEASE)
