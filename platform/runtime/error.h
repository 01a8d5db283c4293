#pragma once
// A VB run-time error: number, description and source, thrown as an exception.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace vb {

namespace err {
constexpr int32_t InvalidProcedureCall = 5;
constexpr int32_t Overflow = 6;
constexpr int32_t OutOfMemory = 7;
constexpr int32_t SubscriptOutOfRange = 9;
constexpr int32_t TypeMismatch = 13;
constexpr int32_t OutOfStackSpace = 28;
constexpr int32_t FileNotFound = 53;
constexpr int32_t ObjectNotSet = 91;
constexpr int32_t ObjectRequired = 424;
constexpr int32_t CantCreateObject = 429;
constexpr int32_t WrongArguments = 450;
constexpr int32_t NotSupported = 438;
constexpr int32_t AutomationError = 440;
constexpr int32_t ServerUnavailable = 462;
}  // namespace err

// The run time's own text for a standard error number; empty for numbers it does not know.
std::string_view standardDescription(int32_t number);

class Error : public std::exception {
 public:
  Error() = default;
  Error(int32_t number, std::string description, std::string source);

  int32_t number() const { return number_; }
  const std::string& description() const { return description_; }
  const std::string& source() const { return source_; }
  void setSource(std::string source);

  // Appends "..module.procedure", as a re-raising procedure does on the error's way up.
  void extendSource(std::string_view module, std::string_view procedure);

  const char* what() const noexcept override { return what_.c_str(); }

 private:
  void describe();

  int32_t number_ = 0;
  std::string description_;
  std::string source_;
  std::string what_;
};

// The name a run-time error raised in this program carries as its source (VB's project name).
void setProjectName(std::string name);
const std::string& projectName();

// Raises a standard error with its standard description. An empty source means this program.
[[noreturn]] void raise(int32_t number, std::string source = {});
[[noreturn]] void raise(int32_t number, std::string description, std::string source);

// The current error, VB's Err object: what the last trapped error was.
Error& Err();

}  // namespace vb
