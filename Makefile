# make run: install what is missing, build, start Quorvel.
# make test: install what is missing, build, run every test.
# make check: run every test of an already built tree (CTEST_FLAGS=-j2 runs two at once).
# make package: build the Debian package quorvel_<version>_<arch>.deb in the build folder.
BUILD ?= build
CMAKE_FLAGS ?=
CTEST_FLAGS ?=

.PHONY: run test check build deps configure clean package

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
