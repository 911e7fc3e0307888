/* Preloaded into a program under test: a file system without unnamed temporary files,
   as on vfat or exfat cards, CIFS and many FUSE mounts. open() with O_TMPFILE fails the
   way those file systems make it fail; everything else goes through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

/* Both real functions are variadic, so the pointers found with dlsym are called through these
   variadic types, with the mode as the last argument. */
typedef int (*open_function)(const char*, int, ...);
typedef int (*openat_function)(int, const char*, int, ...);

/* O_TMPFILE shares bits with O_DIRECTORY, so only a flag word that holds all of its bits counts. A
   plain directory open still goes through. */
static int refused(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

/* The mode argument is present only with O_CREAT or O_TMPFILE, and it is read as int, as open
   itself reads it. Other calls read nothing and pass 0. */
static mode_t mode_of(int flags, va_list args) {
  return (flags & O_CREAT) || refused(flags) ? (mode_t)va_arg(args, int) : 0;
}

/* The real function is looked up with RTLD_NEXT on its first pass-through and kept in a static of
   its own for each shimmed name. Refused calls return with EOPNOTSUPP before that lookup. */
#define OPEN_SHIM(name)                                       \
  int name(const char* path, int flags, ...) {                \
    static open_function real;                                \
    va_list args;                                             \
    va_start(args, flags);                                    \
    const mode_t mode = mode_of(flags, args);                 \
    va_end(args);                                             \
    if (refused(flags)) {                                     \
      errno = EOPNOTSUPP;                                     \
      return -1;                                              \
    }                                                         \
    if (!real) real = (open_function)dlsym(RTLD_NEXT, #name); \
    return real(path, flags, mode);                           \
  }

#define OPENAT_SHIM(name)                                       \
  int name(int dir, const char* path, int flags, ...) {         \
    static openat_function real;                                \
    va_list args;                                               \
    va_start(args, flags);                                      \
    const mode_t mode = mode_of(flags, args);                   \
    va_end(args);                                               \
    if (refused(flags)) {                                       \
      errno = EOPNOTSUPP;                                       \
      return -1;                                                \
    }                                                           \
    if (!real) real = (openat_function)dlsym(RTLD_NEXT, #name); \
    return real(dir, path, flags, mode);                        \
  }

/* open64 and openat64 are shimmed as well, because programs built for large files call those
   names. */
OPEN_SHIM(open)
OPEN_SHIM(open64)
OPENAT_SHIM(openat)
OPENAT_SHIM(openat64)
