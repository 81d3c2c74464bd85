// The printer device on POSIX: each print job is one run of the host's
// spooler client (lpr), fed through a pipe. The job starts at its first byte
// and ends when the editor tests the printer; a spooler that is missing,
// breaks off or refuses the job is a printer that is not ready. Used by the
// terminal host.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/host.h"

namespace zu {

class PosixPrinter {
 public:
  // program: the spooler client, looked up on PATH unless it holds a '/'.
  explicit PosixPrinter(std::string program = "lpr") : program_(std::move(program)) {}
  PosixPrinter(const PosixPrinter&) = delete;
  PosixPrinter& operator=(const PosixPrinter&) = delete;
  ~PosixPrinter();

  DosResult write(const uint8_t* bytes, uint32_t count);
  // Closes the pipe and waits for the spooler: deviceFailure unless it took
  // the whole job and ended with status 0. Nothing open: success.
  DosResult finish();
  bool jobOpen() const { return state_ != State::Idle; }

 private:
  enum class State { Idle, Running, Failed };
  bool start();

  std::string program_;
  State state_ = State::Idle;
  int pipe_ = -1;   // write end of the spooler's standard input
  pid_t child_ = -1;
};

}  // namespace zu
