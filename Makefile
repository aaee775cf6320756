# make run: install what is missing, build, start Quorvel.
# make test: install what is missing, build, run every test.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: run test build deps configure clean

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

clean:
	rm -rf $(BUILD)
