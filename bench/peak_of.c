/* peak_of PROGRAM [ARGUMENT...]: runs the program on this one's standard
   streams, writes its peak resident set in kilobytes, as decimal digits, on
   file descriptor 3, and exits with its exit status (128 + the signal that
   ended it). A program's peak includes the resident set of the process that
   started it, up to the moment it was loaded: started from here, a small C
   program, it is nearly the program's own, not that of the benchmark. */
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 125;
    pid_t child = fork();
    if (child < 0) return 125;
    if (child == 0) {
        close(3);
        execv(argv[1], argv + 1);
        _exit(125);
    }
    int status = 0;
    struct rusage usage;
    memset(&usage, 0, sizeof usage);
    if (wait4(child, &status, 0, &usage) < 0) return 125;
    char text[32];
    int n = snprintf(text, sizeof text, "%ld", usage.ru_maxrss);
    if (write(3, text, (size_t)n) != n) return 125;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
