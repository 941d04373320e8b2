# Set-up and build shortcuts; see README.md.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: run test build configure clean

run: DEPS = build run
test: DEPS = build run test
# The suite also validates the desktop files and runs the installed program.
test: DEPS += desktop

configure:
	@scripts/install-deps.sh $(or $(DEPS),build)
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	./$(BUILD_DIR)/velkor

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

clean:
	rm -rf $(BUILD_DIR)
