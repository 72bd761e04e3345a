# Sourced by scripts/test and scripts/fuzz: the one build both use, in build/test. clang with
# AddressSanitizer and UndefinedBehaviorSanitizer; the libraries carry libFuzzer's coverage
# (TARVIK_FUZZ), so the tests and the fuzz harnesses link the same libraries. Line tables are all
# the sanitizers' reports need, and build faster than full debug information; the libraries share
# one precompiled header of the standard library.
test_build="$root/build/test"

configure_test_build() {
    CC=clang CXX=clang++ cmake -S "$root" -B "$test_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
        -DTARVIK_FUZZ=ON -DTARVIK_LIBRARY_PCH=ON -DTARVIK_TESTS=ON -DTARVIK_BENCHMARKS=OFF "$@"
}
