# make run   — install what is missing, build, start Korvalo
# make test  — install what is missing, build, run every test (C++, Vitest, Playwright)
BUILD ?= build
JOBS ?= 2
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifeq ($(CI),true)
CMAKE_FLAGS += -DKORVALO_WERROR=ON
endif

.PHONY: all deps page build run dev test test-cpp test-page test-e2e bench clean

all: build

deps:
	@scripts/install-deps

page: deps
	@if [ -f frontend/package.json ]; then cd frontend && npm run --silent build; fi

build: page
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# The desktop program, on the user's own database.
run: build
	$(BUILD)/korvalo

# The page and the bridge over HTTP, on a throw-away database.
dev: build
	@scripts/run-dev

test: build test-cpp test-page

test-cpp:
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-page:
	@if [ -f frontend/package.json ]; then cd frontend && npm run --silent check && npm run --silent test && KORVALO_BUILD=$(abspath $(BUILD)) npm run --silent e2e; fi

bench: build
	@scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD) frontend/dist
