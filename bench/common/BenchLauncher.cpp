// BenchLauncher.cpp: vell_bench_launch, the small process that starts each
// measured program for the benches and reports what the kernel accounted
// to it.
//
// The kernel starts a new program's peak resident memory at the peak of the
// process that started it, and charges it the copying of that process's
// memory: a bench started from a large process would look larger and slower
// than it is. This launcher links only the C library and touches almost
// nothing, so what it reports is the program's own cost.
//
// Usage: vell_bench_launch OUT PROGRAM [ARG...]
//   runs PROGRAM (looked up on PATH) with its standard output going to OUT
//   ("-" for nowhere) and its errors nowhere, waits for it and prints
//   "CPU_US SYSTEM_US PEAK_KB EXIT" (EXIT is -1 when it did not exit normally).
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: vell_bench_launch OUT PROGRAM [ARG...]\n");
        return 2;
    }
    const char* out = strcmp(argv[1], "-") == 0 ? "/dev/null" : argv[1];
    // fork, not vfork: a child sharing our memory would start with our peak.
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        const int o = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open("/dev/null", O_WRONLY);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(127);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    struct rusage ru;
    memset(&ru, 0, sizeof ru);
    pid_t r;
    do {
        r = wait4(pid, &status, 0, &ru);
    } while (r < 0 && errno == EINTR);
    if (r != pid) return 1;
    const long long user = (long long)ru.ru_utime.tv_sec * 1000000 + ru.ru_utime.tv_usec;
    const long long sys = (long long)ru.ru_stime.tv_sec * 1000000 + ru.ru_stime.tv_usec;
    printf("%lld %lld %ld %d\n", user + sys, sys, ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
