#include "platform/ide/session.h"

#include "platform/ide/failure.h"
#include "platform/ide/project_loader.h"

namespace ide {

Session::Session(CodePage codePage, std::ostream& out, std::ostream& err)
    : codePage_(std::move(codePage)), vbe_(std::make_shared<Vbe>()), out_(out), err_(err) {}

void Session::openProject(const std::filesystem::path& vbp) {
  auto project = std::make_shared<Project>(loadProject(vbp, codePage_));
  vbe_->open(project);
  project_ = std::move(project);
}

Project& Session::project() const {
  if (!project_) throw Failure("no project is open");
  return *project_;
}

}  // namespace ide
