# make run: install what is missing, build, start Quorvel.
# make test: install what is missing, build, run every test.
# make package: build the Debian package quorvel_<version>_<arch>.deb in the build folder.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: run test build deps configure clean package

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

run: build
	./$(BUILD)/src/app/quorvel

test: build
	cd $(BUILD) && ctest --output-on-failure

package: build
	cd $(BUILD) && cpack

clean:
	rm -rf $(BUILD)
