// Print jobs through a spooler client: a stand-in script records what each
// job received and ends with the status the test chose.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "files/temp_dir.h"
#include "platform/posix_printer.h"

namespace zu::test {
namespace {

// Writes an executable stand-in that appends "<job>" and its input to
// `jobs` in the directory, then runs `ending`.
std::string standIn(const TempDir& dir, const std::string& name, const std::string& ending) {
  std::string script = dir / name;
  std::ofstream(script) << "#!/bin/sh\n{ printf '<job>'; cat; } >> '" << (dir / "jobs") << "'\n" << ending << "\n";
  ::chmod(script.c_str(), 0700);
  return script;
}

DosResult writeText(PosixPrinter& printer, const std::string& text) {
  return printer.write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
}

TEST(PosixPrinter, EachJobIsOneRunOfTheSpooler) {
  TempDir dir;
  PosixPrinter printer(standIn(dir, "lpr", "exit 0"));
  EXPECT_FALSE(printer.finish().deviceFailure);  // nothing open: nothing to report
  EXPECT_FALSE(writeText(printer, "\n\rone").deviceFailure);
  EXPECT_TRUE(printer.jobOpen());
  EXPECT_FALSE(writeText(printer, "\ttwo\n\r").deviceFailure);
  EXPECT_FALSE(printer.finish().deviceFailure);
  EXPECT_FALSE(printer.jobOpen());
  EXPECT_FALSE(writeText(printer, "three").deviceFailure);
  EXPECT_FALSE(printer.finish().deviceFailure);
  EXPECT_EQ(dir.read("jobs"), "<job>\n\rone\ttwo\n\r<job>three");
}

TEST(PosixPrinter, ARefusedJobIsANotReadyPrinterWhenItEnds) {
  TempDir dir;
  PosixPrinter printer(standIn(dir, "lpr", "echo refused >&2; exit 1"));
  EXPECT_FALSE(writeText(printer, "text").deviceFailure);
  EXPECT_TRUE(printer.finish().deviceFailure);
  EXPECT_EQ(dir.read("jobs"), "<job>text");
}

TEST(PosixPrinter, NoSpoolerFailsAtTheFirstByte) {
  TempDir dir;
  PosixPrinter printer(dir / "no-such-lpr");
  EXPECT_TRUE(writeText(printer, "text").deviceFailure);
  EXPECT_TRUE(writeText(printer, "more").deviceFailure);
  EXPECT_TRUE(printer.finish().deviceFailure);
  EXPECT_FALSE(printer.jobOpen());
}

TEST(PosixPrinter, ASpoolerThatStopsReadingBreaksTheJobWithoutEndingUs) {
  TempDir dir;
  std::string script = dir / "lpr";
  std::ofstream(script) << "#!/bin/sh\nexit 0\n";
  ::chmod(script.c_str(), 0700);
  PosixPrinter printer(script);
  // Far more than a pipe holds: the writes meet the closed pipe.
  std::string block(1 << 20, 'x');
  bool failed = false;
  for (int i = 0; i < 8 && !failed; ++i) failed = writeText(printer, block).deviceFailure;
  EXPECT_TRUE(failed);
  EXPECT_TRUE(printer.finish().deviceFailure);
}

}  // namespace
}  // namespace zu::test
