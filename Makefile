# Tarnwick: the two set-up commands are `make run` and `make test`.

BUILD_DIR      := build
SANITIZE_DIR   := build/asan
BUILD_TYPE     ?= RelWithDebInfo
JOBS           ?= $(shell nproc)

# Everything the build and the tests need, from Debian's packages.
PACKAGES := cmake g++ make pkg-config ninja-build ccache \
            qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6svg6 \
            libqscintilla2-qt6-dev libffi-dev libpcre2-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            xvfb xauth fonts-dejavu-core

# Evaluated when a recipe runs, so that a Ninja installed by `deps` is used at once.
GENERATOR = $$(command -v ninja >/dev/null 2>&1 && echo -G Ninja)
SUDO      := $(if $(filter 0,$(shell id -u)),,sudo)

FUZZ_DIR       := build/fuzz
FUZZ_SECONDS   ?= 600
FUZZ_PACKAGES  := clang libclang-rt-14-dev
BENCH_PACKAGES := lua5.4 python3

.PHONY: all deps build run test test-sanitize fuzz bench-scripts format clean

all: build

# Installs only the packages of a list that are missing; does nothing when all are there.
define install_missing
missing=""; \
for p in $(1); do \
  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
  echo "Installing:$$missing"; \
  $(SUDO) apt-get update && \
  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
fi
endef

deps:
	@$(call install_missing,$(PACKAGES))

build: deps
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || \
	  cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD_DIR)/bin/tarnwick; \
	else \
	  echo "No display found: starting Tarnwick under Xvfb."; \
	  xvfb-run -a $(BUILD_DIR)/bin/tarnwick; \
	fi

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-sanitize

# The Qt-free code again, under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@[ -f $(SANITIZE_DIR)/CMakeCache.txt ] || \
	  cmake -S . -B $(SANITIZE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DTARNWICK_WITH_QT=OFF -DTARNWICK_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# Builds the libFuzzer targets with clang; not part of `make test`. Run one with, for example,
#   build/fuzz/bin/tarnwick-fuzz-tokenizer -max_total_time=$(FUZZ_SECONDS) tests/fuzz/tokenizer
fuzz: deps
	@$(call install_missing,$(FUZZ_PACKAGES))
	@[ -f $(FUZZ_DIR)/CMakeCache.txt ] || \
	  CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTARNWICK_WITH_QT=OFF -DTARNWICK_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# Times the scripts of bench/scripts against their Lua and Python twins; not part of `make test`.
bench-scripts: build
	@$(call install_missing,$(BENCH_PACKAGES))
	python3 bench/run_script_benchmarks.py --ours $(BUILD_DIR)/bin/tarnwick-script

format:
	find src tests bench -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs -r clang-format -i

clean:
	rm -rf $(BUILD_DIR)
