/*
 * Maps a system error number to the WriteErrorKind a user is told about and keeps the number
 * beside it. Numbers not listed, 0 among them, count as other.
 */
#include "base/write_error.h"

#include <cerrno>

namespace cadenzo {
namespace {

WriteErrorKind kind_of(int error_number) {
  switch (error_number) {
    case ENOSPC: return WriteErrorKind::disk_full;
    case EDQUOT: return WriteErrorKind::quota;
    case EFBIG: return WriteErrorKind::file_too_large;
    case EACCES:
    // Both numbers mean the same thing to a user: the write is not allowed.
    case EPERM: return WriteErrorKind::permission;
    case EROFS: return WriteErrorKind::read_only;
    case ENOENT:
    // A missing path component or one that is not a folder both mean the folder is gone.
    case ENOTDIR: return WriteErrorKind::no_folder;
    case ENAMETOOLONG: return WriteErrorKind::name_too_long;
    case EINTR: return WriteErrorKind::interrupted;
    default: return WriteErrorKind::other;
  }
}

}  // namespace

WriteError WriteError::from_errno(int error_number) { return WriteError(kind_of(error_number), error_number); }

}  // namespace cadenzo
