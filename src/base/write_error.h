#pragma once
// Why writing a file failed, kept from the call that failed to whoever tells the user:
// the system's error number and the kind of trouble it means for a user. A default
// WriteError is no failure.
namespace cadenzo {

enum class WriteErrorKind {
  none,
  disk_full,       // no room left on the file system
  quota,           // the user's disk quota is used up
  file_too_large,  // past the file-size limit of the process or the file system
  permission,      // the folder or the file may not be written
  read_only,       // the file system is mounted read-only
  no_folder,       // the folder is gone
  name_too_long,   // the name is too long for the file system
  interrupted,     // a terminating signal took the file being written
  other,           // anything else, an encoder's failure among them
};

class WriteError {
 public:
  WriteError() = default;
  // The error of a failed call; 0 (a failure that set none) counts as other.
  static WriteError from_errno(int error_number);
  static WriteError of_kind(WriteErrorKind kind) { return WriteError(kind, 0); }

  WriteErrorKind kind() const { return kind_; }
  // The system's error number; 0 where the failure had none.
  int error_number() const { return error_number_; }
  bool failed() const { return kind_ != WriteErrorKind::none; }

 private:
  WriteError(WriteErrorKind kind, int error_number) : kind_(kind), error_number_(error_number) {}
  WriteErrorKind kind_ = WriteErrorKind::none;
  int error_number_ = 0;
};

}  // namespace cadenzo
