#pragma once
// What the IDE stand-in's commands work on: the IDE's root object with the open project,
// the code page of the project's files, and where the commands write.

#include <filesystem>
#include <iosfwd>
#include <memory>

#include "platform/ide/code_page.h"
#include "platform/ide/project.h"
#include "platform/ide/vbe.h"

namespace ide {

class Session {
 public:
  Session(CodePage codePage, std::ostream& out, std::ostream& err);

  // Raises Failure naming the file when the project cannot be opened; the one open before
  // stays open then.
  void openProject(const std::filesystem::path& vbp);
  // Raises Failure while no project is open.
  Project& project() const;

  Vbe& vbe() const { return *vbe_; }
  // The root object as an add-in is given it.
  vb::Variant vbeObject() const { return vb::Variant(vbe_); }

  std::ostream& out() const { return out_; }
  std::ostream& err() const { return err_; }

  void quit() { quitting_ = true; }
  bool quitting() const { return quitting_; }

 private:
  CodePage codePage_;
  std::shared_ptr<Vbe> vbe_;
  std::shared_ptr<Project> project_;
  std::ostream& out_;
  std::ostream& err_;
  bool quitting_ = false;
};

}  // namespace ide
