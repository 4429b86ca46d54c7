/*
 * Preloaded into the test programs (and the host processes they start):
 * the embedded Firebird engine looks for the ICU libraries under some two
 * hundred names of versions that are not installed before it reaches the
 * one that is. Each miss makes the dynamic loader map and unmap its cache,
 * and in a process with threads every unmap interrupts each processor the
 * process has run on: about 0.7 s of system time a process on a virtual
 * machine. A bare ICU library name that is in none of the library folders
 * fails here at once, through the loader itself with a path that does not
 * exist, so dlerror() reads as for any other miss. Every other call goes on
 * to the loader as it came (a jump, so the loader still sees its caller).
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef void *(*DlopenFn)(const char *, int);

static DlopenFn loaderDlopen(void)
{
    static DlopenFn next;
    if (!next)
        next = (DlopenFn)dlsym(RTLD_NEXT, "dlopen");
    return next;
}

static int isIcuLibraryName(const char *name)
{
    return strncmp(name, "libicuuc.so.", 12) == 0 || strncmp(name, "libicui18n.so.", 14) == 0
        || strncmp(name, "libicudata.so.", 14) == 0;
}

static int existsIn(const char *folder, size_t length, const char *name)
{
    char path[PATH_MAX];
    if (length == 0 || length + strlen(name) + 2 > sizeof path)
        return 0;
    memcpy(path, folder, length);
    path[length] = '/';
    strcpy(path + length + 1, name);
    return access(path, F_OK) == 0;
}

/* The folders the loader would search: LD_LIBRARY_PATH, the folder of the
   C library (the system's multiarch folder) and its /usr twin, and the
   usual library folders. */
static int installed(const char *name)
{
    const char *paths = getenv("LD_LIBRARY_PATH");
    for (const char *p = paths; p && *p;) {
        const char *end = strchr(p, ':');
        size_t length = end ? (size_t)(end - p) : strlen(p);
        if (existsIn(p, length, name))
            return 1;
        p = end ? end + 1 : p + length;
    }
    Dl_info info;
    if (dladdr((void *)&fopen, &info) && info.dli_fname) {
        const char *slash = strrchr(info.dli_fname, '/');
        if (slash) {
            size_t length = (size_t)(slash - info.dli_fname);
            if (existsIn(info.dli_fname, length, name))
                return 1;
            char usr[PATH_MAX];
            if (strncmp(info.dli_fname, "/lib", 4) == 0 && length + 5 < sizeof usr) {
                memcpy(usr, "/usr", 4);
                memcpy(usr + 4, info.dli_fname, length);
                if (existsIn(usr, length + 4, name))
                    return 1;
            }
        }
    }
    static const char *const usual[] = {"/usr/local/lib", "/usr/lib", "/lib", "/usr/lib64", "/lib64"};
    for (size_t i = 0; i < sizeof usual / sizeof *usual; ++i)
        if (existsIn(usual[i], strlen(usual[i]), name))
            return 1;
    return 0;
}

void *dlopen(const char *name, int mode)
{
    if (name && strchr(name, '/') == NULL && isIcuLibraryName(name) && !installed(name)) {
        char missing[PATH_MAX];
        snprintf(missing, sizeof missing, "/nonexistent/%s", name);
        return loaderDlopen()(missing, mode);
    }
    return loaderDlopen()(name, mode);
}
