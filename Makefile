# make test: set up, build and run every test.  make demo: try the add-in on the example project.
# make fuzz: a short libFuzzer run on the channel's decoders (clang; FUZZ_SECONDS long).
BUILD ?= build
SANITIZE ?= OFF
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps configure build test demo bench fuzz clean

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

demo: build
	@./tools/demo $(BUILD)

FUZZ_SECONDS ?= 20
fuzz: deps
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQX_FUZZ=ON >/dev/null
	@cmake --build build-fuzz --target wire_fuzz
	@build-fuzz/bin/wire_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1

clean:
	rm -rf build build-*
