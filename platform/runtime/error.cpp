/*
 * Turns VB error numbers into thrown C++ exceptions and holds two process-wide values that go with
 * them, the project name and the current error. The shorter raise looks up the standard text and
 * hands over to the longer one, which settles the source and throws. An Error carries its full
 * message ready-made, rebuilt whenever its source changes.
 */
#include "platform/runtime/error.h"

#include <utility>

namespace vb {

std::string_view standardDescription(int32_t number) {
  switch (number) {
    case err::InvalidProcedureCall:
      return "Invalid procedure call or argument";
    case err::Overflow:
      return "Overflow";
    case err::OutOfMemory:
      return "Out of memory";
    case err::SubscriptOutOfRange:
      return "Subscript out of range";
    case err::TypeMismatch:
      return "Type mismatch";
    case err::OutOfStackSpace:
      return "Out of stack space";
    case err::FileNotFound:
      return "File not found";
    case err::ObjectNotSet:
      return "Object variable or With block variable not set";
    case err::ObjectRequired:
      return "Object required";
    case err::CantCreateObject:
      return "ActiveX component can't create object";
    case err::NotSupported:
      return "Object doesn't support this property or method";
    case err::WrongArguments:
      return "Wrong number of arguments or invalid property assignment";
    case err::AutomationError:
      return "Automation error";
    case err::ServerUnavailable:
      return "The remote server machine does not exist or is unavailable";
    default:
      return {};
  }
}

Error::Error(int32_t number, std::string description, std::string source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {
  describe();
}

void Error::setSource(std::string source) {
  source_ = std::move(source);
  describe();
}

void Error::extendSource(std::string_view module, std::string_view procedure) {
  // Traps append from the innermost procedure outwards, so the source reads as the path the error
  // took.
  source_.append("..").append(module).append(".").append(procedure);
  describe();
}

// what() is noexcept and only hands out a pointer into what_, so the text must be rebuilt here
// after each change of a field.
void Error::describe() { what_ = "Error " + std::to_string(number_) + ": " + description_ + " (" + source_ + ")"; }

namespace {
std::string& projectNameStorage() {
  static std::string name;
  return name;
}
}  // namespace

void setProjectName(std::string name) { projectNameStorage() = std::move(name); }
const std::string& projectName() { return projectNameStorage(); }

void raise(int32_t number, std::string source) {
  raise(number, std::string(standardDescription(number)), std::move(source));
}

void raise(int32_t number, std::string description, std::string source) {
  // The name is copied now; a later setProjectName does not alter an error already thrown.
  if (source.empty()) source = projectName();
  throw Error(number, std::move(description), std::move(source));
}

Error& Err() {
  // One object for the whole process, not one per thread.
  static Error current;
  return current;
}

}  // namespace vb
