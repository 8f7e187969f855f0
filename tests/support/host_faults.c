// SPDX-License-Identifier: GPL-3.0-or-later
/* Host faults for tests: the file calls a network share or a failing disk answers with an error.
 *
 * Built as a shared library that either comes first through LD_PRELOAD (for the real program)
 * or is linked into a test program (its symbols then come before the C library's). With
 * QUORBIX_HOST_FAULTS unset every call goes straight to the C library. Otherwise the variable
 * holds rules separated by ';', each
 *
 *     CALL=ERRNO[@TEXT][/PASS:FAIL | /FIRST-LAST]
 *
 * CALL is "lock" (fcntl setting a read or write lock; unlocking always works), "fsync" (fsync
 * and fdatasync), "rename" (rename, renameat, renameat2), "unlink" (unlink, unlinkat, remove)
 * or "write" (write with at least one byte to write; "write=ENOSPC@TEXT" is a full disk). ERRNO is
 * ENOLCK, EINVAL, EIO, EACCES, ENOSPC or EPERM. With @TEXT only calls on a path that contains TEXT
 * fail (for locks, fsync and writes, the open file's). The matching calls are counted from 0 in
 * each process: with /PASS:FAIL they fail in runs (PASS calls pass, then FAIL calls fail, and so
 * on), with /FIRST-LAST only those numbered FIRST to LAST fail. The variable is read at every call,
 * so a test may change it as it goes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kMaxRule = 256 };

struct Rule {
    int error;
    char text[kMaxRule];
    long pass, fail;  /* in runs, when fail > 0 */
    long first, last; /* else only these calls */
};

static int errorNamed(const char* name, size_t length) {
    static const struct {
        const char* name;
        int code;
    } kNames[] = {{"ENOLCK", ENOLCK}, {"EINVAL", EINVAL}, {"EIO", EIO},
                  {"EACCES", EACCES}, {"ENOSPC", ENOSPC}, {"EPERM", EPERM}};
    for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
        if (strlen(kNames[i].name) == length && strncmp(kNames[i].name, name, length) == 0)
            return kNames[i].code;
    }
    return 0;
}

/* The rule for `call`, when the variable has one. */
static int findRule(const char* call, struct Rule* rule) {
    const char* all = getenv("QUORBIX_HOST_FAULTS");
    if (!all) return 0;
    const size_t callLength = strlen(call);
    for (const char* at = all; *at;) {
        const char* end = strchr(at, ';');
        const size_t length = end ? (size_t)(end - at) : strlen(at);
        if (length > callLength && strncmp(at, call, callLength) == 0 && at[callLength] == '=') {
            const char* value = at + callLength + 1;
            const char* stop = at + length;
            const char* name = value;
            while (value < stop && *value != '@' && *value != '/') ++value;
            rule->error = errorNamed(name, (size_t)(value - name));
            rule->text[0] = '\0';
            rule->pass = 0;
            rule->fail = 1;
            rule->first = rule->last = 0;
            if (value < stop && *value == '@') {
                const char* text = ++value;
                while (value < stop && *value != '/') ++value;
                const size_t n =
                    (size_t)(value - text) < kMaxRule - 1 ? (size_t)(value - text) : kMaxRule - 1;
                memcpy(rule->text, text, n);
                rule->text[n] = '\0';
            }
            if (value < stop && *value == '/') {
                if (sscanf(value + 1, "%ld-%ld", &rule->first, &rule->last) == 2)
                    rule->fail = 0;
                else if (sscanf(value + 1, "%ld:%ld", &rule->pass, &rule->fail) != 2 ||
                         rule->pass < 0 || rule->fail < 1)
                    rule->pass = 0, rule->fail = 1;
            }
            return rule->error != 0;
        }
        if (!end) break;
        at = end + 1;
    }
    return 0;
}

/* Whether this call fails (then errno is set); `first` and `second` are its paths, or null. */
static int shouldFail(const char* call, long* counter, const char* first, const char* second) {
    struct Rule rule;
    if (!findRule(call, &rule)) return 0;
    if (rule.text[0] != '\0' && !(first && strstr(first, rule.text)) &&
        !(second && strstr(second, rule.text)))
        return 0;
    const long number = (*counter)++;
    if (rule.fail > 0 ? number % (rule.pass + rule.fail) < rule.pass
                      : number < rule.first || number > rule.last)
        return 0;
    errno = rule.error;
    return 1;
}

static void* next(const char* name) {
    return dlsym(RTLD_NEXT, name);
}

/* The path of an open descriptor, or "" (in a buffer of the caller's). */
static const char* pathOf(int fd, char (*path)[4096]) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, *path, sizeof *path - 1);
    (*path)[n > 0 ? n : 0] = '\0';
    return *path;
}

/* ---- locks */

static long lockCalls;

static int isLockSetting(int command, void* argument) {
    const int setting = command == F_SETLK || command == F_SETLKW
#ifdef F_OFD_SETLK
                        || command == F_OFD_SETLK || command == F_OFD_SETLKW
#endif
        ;
    return setting && argument && ((struct flock*)argument)->l_type != F_UNLCK;
}

int fcntl(int fd, int command, ...) {
    va_list list;
    va_start(list, command);
    void* argument = va_arg(list, void*);
    va_end(list);
    char path[4096];
    if (isLockSetting(command, argument) && shouldFail("lock", &lockCalls, pathOf(fd, &path), NULL))
        return -1;
    int (*real)(int, int, ...) = (int (*)(int, int, ...))next("fcntl");
    return real(fd, command, argument);
}

/* The same function under its large-file name (one function on 64-bit hosts). */
int fcntl64(int fd, int command, ...) __attribute__((alias("fcntl")));

/* ---- commits */

static long fsyncCalls;

int fsync(int fd) {
    char path[4096];
    if (shouldFail("fsync", &fsyncCalls, pathOf(fd, &path), NULL)) return -1;
    return ((int (*)(int))next("fsync"))(fd);
}

int fdatasync(int fd) {
    char path[4096];
    if (shouldFail("fsync", &fsyncCalls, pathOf(fd, &path), NULL)) return -1;
    return ((int (*)(int))next("fdatasync"))(fd);
}

/* ---- renames */

static long renameCalls;

int rename(const char* from, const char* to) {
    if (shouldFail("rename", &renameCalls, from, to)) return -1;
    return ((int (*)(const char*, const char*))next("rename"))(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (shouldFail("rename", &renameCalls, from, to)) return -1;
    return ((int (*)(int, const char*, int, const char*))next("renameat"))(fromDir, from, toDir,
                                                                           to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    if (shouldFail("rename", &renameCalls, from, to)) return -1;
    return ((int (*)(int, const char*, int, const char*, unsigned int))next("renameat2"))(
        fromDir, from, toDir, to, flags);
}

/* ---- removals */

static long unlinkCalls;

int unlink(const char* path) {
    if (shouldFail("unlink", &unlinkCalls, path, NULL)) return -1;
    return ((int (*)(const char*))next("unlink"))(path);
}

int unlinkat(int dir, const char* path, int flags) {
    if (shouldFail("unlink", &unlinkCalls, path, NULL)) return -1;
    return ((int (*)(int, const char*, int))next("unlinkat"))(dir, path, flags);
}

int remove(const char* path) {
    if (shouldFail("unlink", &unlinkCalls, path, NULL)) return -1;
    return ((int (*)(const char*))next("remove"))(path);
}

/* ---- writes */

static long writeCalls;

ssize_t write(int fd, const void* bytes, size_t count) {
    char path[4096];
    /* Every write of the process comes here: the open file's path is only looked up for a rule. */
    if (count > 0 && getenv("QUORBIX_HOST_FAULTS") &&
        shouldFail("write", &writeCalls, pathOf(fd, &path), NULL))
        return -1;
    return ((ssize_t(*)(int, const void*, size_t))next("write"))(fd, bytes, count);
}

/* Referenced by the tests that link this library, so that the linker keeps it. */
int quorbixHostFaultsLoaded(void) {
    return 1;
}
