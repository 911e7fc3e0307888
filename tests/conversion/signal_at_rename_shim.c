/* Preloaded into a program under test: a terminating signal that arrives during the
   final rename. rename() to the path named by CADENZO_SIGTERM_AT_RENAME_TO first raises
   SIGTERM in the renaming thread (its handlers run then), and then renames. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

typedef int (*rename_function)(const char*, const char*);

int rename(const char* from, const char* to) {
  static rename_function real;
  const char* watched = getenv("CADENZO_SIGTERM_AT_RENAME_TO");
  if (watched && strcmp(watched, to) == 0) raise(SIGTERM);
  if (!real) real = (rename_function)dlsym(RTLD_NEXT, "rename");
  return real(from, to);
}
