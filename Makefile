# Tavrix: `make run` builds and starts the program, `make test` runs every test.
# Both first install what is missing (scripts/install-deps.sh).

.PHONY: all deps native win fuzz bench program installer run test clean

all: program

deps:
	@scripts/install-deps.sh

# The builds (see scripts/build.sh): build/native, build/win, build/fuzz, build/bench.
native win fuzz: deps
	@scripts/build.sh $@

bench: deps
	@scripts/build.sh bench
	build/bench/tavrix_bench

# The program folder as a user installs it: build/program.
program: win
	@scripts/make-program.sh build/win build/program

# The setup program, built with NSIS from the program folder: build/tavrix-<version>-setup.exe.
installer: program
	@installer/make-installer.sh build/program

run: deps
	@scripts/run.sh

test: deps
	@scripts/test.sh

clean:
	rm -rf build
