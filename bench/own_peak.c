// Runs a command and writes its peak memory to a file: the largest resident set (KiB) of the command
// and of the processes it waited for, as wait4 tells it. Started from here, a small process, the
// command's figure is its own: Linux carries a process's peak across fork and exec, so a command
// started by a large one (a Python script) reads at least that one's resident memory.
//
// usage: own_peak FILE COMMAND [ARG...]
// Exit status: the command's; 127 where it cannot be started, 126 for bad arguments.
#include <stdio.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: own_peak FILE COMMAND [ARG...]\n");
        return 126;
    }
    const pid_t child = fork();
    if (child < 0)
        return 127;
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) != child)
        return 127;
    FILE* const out = fopen(argv[1], "w");
    if (out == NULL || fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || fclose(out) != 0)
        return 127;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
