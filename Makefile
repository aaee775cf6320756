# make run: install what is missing, build, start Quorvel.
# make test: install what is missing, build, run every test.
# make check: run every test of an already built tree (CTEST_FLAGS=-j2 runs two at once).
# make package: build the Debian package quorvel_<version>_<arch>.deb in the build folder.
# make windows: install what the Windows cross build needs, build its libraries
#   and the Windows programs into build-windows/ (WINDOWS_BUILD).
# make test-windows: make windows, then run its tests under Wine, one per core at once
#   unless CTEST_FLAGS says otherwise.
BUILD ?= build
WINDOWS_BUILD ?= build-windows
CMAKE_FLAGS ?=
CTEST_FLAGS ?=

.PHONY: run test check build deps configure clean package windows test-windows check-windows

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

run: build
	./$(BUILD)/src/app/quorvel

test: build
	$(MAKE) --no-print-directory check

check:
	cd $(BUILD) && ctest --output-on-failure $(CTEST_FLAGS)

package: build
	cd $(BUILD) && cpack

clean:
	rm -rf $(BUILD)

windows:
	./scripts/install-deps windows
	./scripts/windows-libs $(WINDOWS_BUILD)
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD)

test-windows: windows
	$(MAKE) --no-print-directory check-windows

# The prefix is made before ctest starts tests side by side; ctest's wine
# fixture keeps its server up for the run and stops it at the end.
check-windows:
	./scripts/wine-prefix $(WINDOWS_BUILD) make
	cd $(WINDOWS_BUILD) && ctest --output-on-failure $(or $(CTEST_FLAGS),-j$(shell nproc))
