# make test: set up, build and run every test.  make demo: try the add-in on the example project.
# make fuzz: short libFuzzer runs on the channel's decoders and the module loader (clang;
# FUZZ_SECONDS each).
BUILD ?= build
SANITIZE ?= OFF
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= OFF
PREFIX ?= /usr/local

SETTINGS := -G Ninja -DCMAKE_CXX_COMPILER=$(CXX) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
  -DQX_SANITIZE=$(SANITIZE) -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR) -DBUILD_TESTING=ON -DQX_BENCHMARKS=ON

# The package check and the configure step run once for a build folder: again only when the
# folder was configured with other settings, or tools/install-deps changed. After that the
# build itself re-runs CMake when a CMakeLists.txt changes.
configured := $(BUILD)/configured-with
ifneq ($(file < $(configured)),$(SETTINGS))
.PHONY: $(configured)
endif

.PHONY: all deps configure build test demo bench install fuzz clean

all: build

deps:
	@./tools/install-deps

configure: $(configured)

$(configured): tools/install-deps
	@./tools/install-deps
	@cmake -S . -B $(BUILD) $(SETTINGS) >/dev/null
	@echo '$(SETTINGS)' >$@

build: configure
	@cmake --build $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure

bench: build
	@$(BUILD)/bin/processing_bench
	@$(BUILD)/bin/programs_bench
	@$(BUILD)/bin/group_bench

# The demo builds only the programs it runs, not every test.
demo: configure
	@cmake --build $(BUILD) --target Quendrilax register_program ide_program quendrilax_run
	@./tools/demo $(BUILD)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

FUZZ_SECONDS ?= 20
fuzz: deps
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-fuzz --target wire_fuzz module_fuzz
	@build-fuzz/bin/wire_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1
	@build-fuzz/bin/module_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1

clean:
	rm -rf build build-*
