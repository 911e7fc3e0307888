/* Preloaded into a program under test: writes that fail as a disk would make them fail.
   write() to a file whose path starts with CADENZO_WRITE_FAIL_IN (an unnamed file counts
   by its folder) fails with the error number CADENZO_WRITE_ERRNO; everything else goes
   through. The disk itself has room all along, as after a full disk cleared again. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef ssize_t (*write_function)(int, const void*, size_t);

static int fails(int fd) {
  const char* folder = getenv("CADENZO_WRITE_FAIL_IN");
  if (!folder || !*folder) return 0;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  return strncmp(path, folder, strlen(folder)) == 0;
}

ssize_t write(int fd, const void* buffer, size_t size) {
  static write_function real;
  if (fails(fd)) {
    const char* error = getenv("CADENZO_WRITE_ERRNO");
    errno = error ? atoi(error) : EIO;
    return -1;
  }
  if (!real) real = (write_function)dlsym(RTLD_NEXT, "write");
  return real(fd, buffer, size);
}
