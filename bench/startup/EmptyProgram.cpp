// EmptyProgram.cpp: the floor of bench_startup: a C++ program that links
// nothing and does nothing, so what it costs is what any process costs.
int main() { return 0; }
