# make test: set up, build and run every test.  make demo: try the add-in on the example project.
BUILD ?= build
SANITIZE ?= OFF
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps configure build test demo bench clean

all: build

deps:
	@./tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQX_SANITIZE=$(SANITIZE) >/dev/null

build: configure
	@cmake --build $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure

bench: build
	@$(BUILD)/bin/bench
	@$(BUILD)/bin/programs_bench

# The demo builds only the programs it runs, not every test.
demo: configure
	@cmake --build $(BUILD) --target Quendrilax register ide_program quendrilax_run
	@./tools/demo $(BUILD)

clean:
	rm -rf build build-*
