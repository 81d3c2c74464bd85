// The scenario runner: runEditor on the scripted host until the keys run out.
#include "support/scenario.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "input/keys.h"
#include "startup/startup.h"
#include "text/gap_buffer.h"
#include "screen/console.h"
#include "startup/main_loop.h"

namespace zu::test {

namespace fs = std::filesystem;

namespace {

std::string makeDirectory() {
  std::random_device random;
  for (;;) {
    std::ostringstream name;
    name << "zu-scenario-" << std::hex << random() << random();
    fs::path p = fs::temp_directory_path() / name.str();
    // False means the directory already exists, so a name clash draws a new random name; other
    // errors throw and end the loop.
    if (fs::create_directory(p)) return p.string();
  }
}

}  // namespace

// The directory is made last, after host and ed, so the host can be given its name only in the
// body.
Scenario::Scenario(int32_t available) : host(available), ed(host), directory(makeDirectory()) {
  host.directory = directory;
}

Scenario::~Scenario() {
  // With an error code, remove_all does not throw on failure, which would end the program from a
  // destructor.
  std::error_code ignored;
  fs::remove_all(directory, ignored);
}

Scenario& Scenario::press(Key k, int times) {
  pushKey(host, k, times);
  return *this;
}

Scenario& Scenario::type(std::string_view text) {
  host.type(text);
  return *this;
}

int Scenario::run(std::initializer_list<std::string_view> args) {
  // Copies, because a string_view need not end in a null. The pointers are taken only once this
  // vector is full, since growth could move the strings.
  std::vector<std::string> owned{"zu"};
  for (std::string_view a : args) owned.emplace_back(a);
  std::vector<const char*> argv;
  for (const std::string& a : owned) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  exhausted = false;
  try {
    exitStatus = runEditor(ed, static_cast<int>(owned.size()), argv.data());
    return exitStatus;
  } catch (const ScriptedHost::ScriptExhausted&) {
    // exitStatus keeps its earlier value here.
    exhausted = true;
    return -1;
  }
}

int Scenario::resume() {
  exhausted = false;
  try {
    // Enters the loop directly on the editor as the last run left it, so the console is restored
    // here once the loop returns.
    mainLoop(ed);
    consoleRestore(ed);
    exitStatus = 0;
    return 0;
  } catch (const ScriptedHost::ScriptExhausted&) {
    exhausted = true;
    return -1;
  }
}

std::string Scenario::path(std::string_view name) const { return (fs::path(directory) / name).string(); }

void Scenario::writeFile(std::string_view name, std::string_view bytes) {
  // Binary mode keeps CR LF exactly as given.
  std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Scenario::readFile(std::string_view name) const {
  std::ifstream in(path(name), std::ios::binary);
  if (!in) return {};
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string Scenario::text() { return textContent(ed); }

// cursorOffset is 1 at the start of the text.
int32_t Scenario::cursorIndex() { return cursorOffset(ed) - 1; }

bool Scenario::fileExists(std::string_view name) const { return fs::exists(path(name)); }

}  // namespace zu::test
