/* Times whole process starts: runs each command many times, interleaved in rounds so that
 * machine noise falls on all of them alike, with standard output to /dev/null.
 *
 * usage: spawn_loop RUNS NAME COMMAND [ARG...] [-- NAME COMMAND [ARG...]]...
 * prints one line per command: NAME, nanoseconds per run, peak resident memory in KiB.
 *
 * The peak is read from one more run, stopped just before it exits: the kernel's VmHWM of the
 * program's own address space. (The rusage of a spawned child also counts the memory of the
 * parent it was cloned from, before the program was loaded.) */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { ROUNDS = 10, MAX_COMMANDS = 8 };

struct command {
    const char *name;
    char **argv;
    double seconds;
    long peak_kib;
};

extern char **environ;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void fail(const struct command *c, const char *what)
{
    fprintf(stderr, "spawn_loop: %s: %s\n", c->name, what);
    exit(2);
}

static void run_once(const struct command *c, posix_spawn_file_actions_t *actions)
{
    pid_t pid;
    if (posix_spawn(&pid, c->argv[0], actions, NULL, c->argv, environ) != 0) {
        fail(c, "cannot run");
    }
    int status;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(c, "failed");
    }
}

static long peak_kib(const struct command *c)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        ptrace(PTRACE_TRACEME, 0, NULL, NULL);
        execv(c->argv[0], c->argv);
        _exit(127);
    }
    int status;
    waitpid(pid, &status, 0); /* stopped at exec */
    ptrace(PTRACE_SETOPTIONS, pid, NULL, (void *)PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, NULL, NULL);
    long kib = -1;
    while (waitpid(pid, &status, 0) == pid && !WIFEXITED(status)) {
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            char path[64];
            snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
            FILE *file = fopen(path, "r");
            char line[256];
            while (file != NULL && fgets(line, sizeof line, file) != NULL) {
                sscanf(line, "VmHWM: %ld", &kib);
            }
            if (file != NULL) {
                fclose(file);
            }
        }
        ptrace(PTRACE_CONT, pid, NULL, NULL);
    }
    if (kib < 0) {
        fail(c, "no peak memory reading");
    }
    return kib;
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: spawn_loop RUNS NAME COMMAND [ARG...] [-- NAME COMMAND...]\n");
        return 2;
    }
    const long runs = strtol(argv[1], NULL, 10);
    struct command commands[MAX_COMMANDS];
    int count = 0;
    for (int i = 2; i < argc && count < MAX_COMMANDS;) {
        commands[count].name = argv[i];
        commands[count].argv = &argv[i + 1];
        commands[count].seconds = 0;
        commands[count].peak_kib = 0;
        int end = i + 1;
        while (end < argc && strcmp(argv[end], "--") != 0) {
            ++end;
        }
        if (end < argc) {
            argv[end] = NULL; /* ends this command's argv */
        }
        ++count;
        i = end + 1;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    for (int round = 0; round < ROUNDS; ++round) {
        for (int c = 0; c < count; ++c) {
            const double start = now();
            for (long r = 0; r < runs / ROUNDS; ++r) {
                run_once(&commands[c], &actions);
            }
            commands[c].seconds += now() - start;
        }
    }
    for (int c = 0; c < count; ++c) {
        commands[c].peak_kib = peak_kib(&commands[c]);
        const long done = (runs / ROUNDS) * ROUNDS;
        printf("%s %.0f %ld\n", commands[c].name, commands[c].seconds * 1e9 / (double)done,
               commands[c].peak_kib);
    }
    return 0;
}
