# make run   — install what is missing, build, start Korvalo
# make test  — install what is missing, build, run every test (C++, Vitest, Playwright)
BUILD ?= build
WINDOWS_BUILD ?= build-windows
JOBS ?= 2
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The Windows programs are built without debug information: it would double
# their build time, and they are debugged on Linux first.
WINDOWS_CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
ifeq ($(CI),true)
CMAKE_FLAGS += -DKORVALO_WERROR=ON
WINDOWS_CMAKE_FLAGS += -DKORVALO_WERROR=ON
endif

.PHONY: all deps page build windows run dev test test-cpp test-windows test-windows-e2e test-page test-e2e bench clean

all: build

deps:
	@scripts/install-deps

page: deps
	@if [ -f frontend/package.json ]; then cd frontend && npm run --silent build; fi

build: page
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# Korvalo for 64-bit Windows (MinGW-w64), in $(WINDOWS_BUILD)/: korvalo.exe,
# WebView2Loader.dll, the installer and the portable zip, korvalo-devserver.exe
# (under tools/devserver/) and the test programs.
windows: page
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(WINDOWS_CMAKE_FLAGS) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j$(JOBS) --target korvalo-devserver korvalo_tests korvalo_packages korvalo_win_probe

# The desktop program, on the user's own database.
run: build
	$(BUILD)/korvalo

# The page and the bridge over HTTP, on a throw-away database.
dev: build
	@scripts/run-dev

test: build windows test-cpp test-windows test-page

test-cpp:
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The Windows programs under Wine (CTest label "windows": the unit tests, the
# shell's tier with the installer), then the page's data, export and leads
# import browser tests against the Windows dev server.
test-windows:
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -L windows
	$(MAKE) --no-print-directory test-windows-e2e

test-windows-e2e:
	cd frontend && KORVALO_E2E_WINDOWS=1 KORVALO_BUILD=$(abspath $(WINDOWS_BUILD)) npm run --silent e2e -- e2e/data.e2e.ts e2e/export.e2e.ts e2e/leads-import.e2e.ts

test-page:
	@if [ -f frontend/package.json ]; then cd frontend && npm run --silent check && npm run --silent test && KORVALO_BUILD=$(abspath $(BUILD)) npm run --silent e2e; fi

bench: build
	@scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD) frontend/dist
