# The two commands of the README. Both install what is missing first.
BUILD_DIR ?= build

.PHONY: run test build build-program deps clean

# The program alone, then started.
run: build-program
	@scripts/run.sh $(BUILD_DIR)

# Everything (the program, the test programs, the header checks), then the suite.
test: build
	@scripts/test.sh $(BUILD_DIR)

build: deps
	@scripts/build.sh $(BUILD_DIR)

build-program: deps
	@scripts/build.sh $(BUILD_DIR) programa

deps:
	@scripts/install-deps.sh

clean:
	rm -rf $(BUILD_DIR)
