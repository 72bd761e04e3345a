# Sourced by the scripts that build: the two builds they share.
#
# build/test, for scripts/test and scripts/fuzz: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer; the libraries carry libFuzzer's coverage (TARVIK_FUZZ), so the tests
# and the fuzz harnesses link the same libraries. Line tables are all the sanitizers' reports need,
# and build faster than full debug information; the libraries share one precompiled header of the
# standard library. Its programs are linked at a fixed address (-no-pie): the tests start about two
# thousand of them, and a position-independent one spends a fifth of its start relocating itself
# and copying the pages it relocates.
#
# build/release, for scripts/vantrel, scripts/bench and the last step of scripts/test: g++ in
# Release with the benchmarks, as users build the module; without the precompiled header, so a
# missing include shows.
test_build="$root/build/test"
release_build="$root/build/release"

configure_test_build() {
    CC=clang CXX=clang++ cmake -S "$root" -B "$test_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
        -DCMAKE_EXE_LINKER_FLAGS=-no-pie -DTARVIK_FUZZ=ON -DTARVIK_LIBRARY_PCH=ON -DTARVIK_TESTS=ON \
        -DTARVIK_BENCHMARKS=OFF "$@"
}

configure_release_build() {
    CC=gcc CXX=g++ cmake -S "$root" -B "$release_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTARVIK_TESTS=OFF -DTARVIK_BENCHMARKS=ON "$@"
}
