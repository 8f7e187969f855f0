// SPDX-License-Identifier: GPL-3.0-or-later
// A fault shim for tests, preloaded (LD_PRELOAD) into a child process: while the variable
// QUORBIX_SHIM_FULL_DISK is set, write(2) on a file whose path contains its value fails with
// ENOSPC, as on a full disk. Without the variable it changes nothing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int onTheFullDisk(int fd) {
    const char* part = getenv("QUORBIX_SHIM_FULL_DISK");
    if (!part || !*part) return 0;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    return strstr(path, part) != NULL;
}

ssize_t write(int fd, const void* bytes, size_t count) {
    static ssize_t (*next)(int, const void*, size_t) = NULL;
    if (!next) next = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (count > 0 && onTheFullDisk(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, bytes, count);
}
