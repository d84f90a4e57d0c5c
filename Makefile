# The two commands of the README. Both install what is missing first.
BUILD_DIR ?= build

.PHONY: run test build deps clean

run: build
	@scripts/run.sh $(BUILD_DIR)

test: build
	@scripts/test.sh $(BUILD_DIR)

build: deps
	@scripts/build.sh $(BUILD_DIR)

deps:
	@scripts/install-deps.sh

clean:
	rm -rf $(BUILD_DIR)
