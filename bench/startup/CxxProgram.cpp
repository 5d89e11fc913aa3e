// CxxProgram.cpp: the second floor of bench_startup: a C++ program that uses
// the C++ library (a string), so what it costs is what loading the C++
// library costs any C++ program.
#include <string>

int main(int argc, char** argv) {
    const std::string self(argc > 0 ? argv[0] : "");
    return self.empty() ? 1 : 0;
}
