#pragma once
// What processing a project gives, for the tests that process it two ways and compare: the
// saved files, the status messages and the errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ide/files/project_files.h"
#include "platform/ide/model/vbe.h"
#include "platform/runtime/error.h"
#include "tests/support/scratch.h"

namespace quendrilax {

struct Outcome {
  std::map<std::string, std::string> files;
  std::vector<std::string> messages;  // status lines and errors, in order

  // Runs the operation; the error it raises goes into the messages.
  template <class Operation>
  void record(Operation&& operation) {
    try {
      operation();
    } catch (const vb::Error& e) {
      messages.push_back("error " + std::to_string(e.number()) + " " + e.description() + " / " + e.source());
    }
  }

  void readFiles(const std::filesystem::path& folder) {
    for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(folder))
      files[file.path().filename().string()] = tests::support::readFile(file.path());
  }
};

inline void expectSameOutcome(const Outcome& got, const Outcome& expected) {
  EXPECT_EQ(got.messages, expected.messages);
  ASSERT_EQ(got.files.size(), expected.files.size());
  for (const auto& [name, bytes] : expected.files) EXPECT_TRUE(got.files.at(name) == bytes) << name;
}

// The example project, copied into the folder; its .vbp.
inline std::filesystem::path exampleProject(const std::filesystem::path& folder) {
  std::filesystem::copy(std::filesystem::path(QX_SOURCE_DIR) / "examples", folder,
                        std::filesystem::copy_options::recursive);
  return folder / "Example.vbp";
}

// A project loaded from its .vbp and open in an IDE of its own.
struct OpenProject {
  std::shared_ptr<ide::Project> project;
  std::shared_ptr<ide::Vbe> vbe;
};

inline OpenProject openInIde(const std::filesystem::path& vbp) {
  OpenProject open{std::make_shared<ide::Project>(ide::loadProject(vbp, ide::CodePage(1252))),
                   std::make_shared<ide::Vbe>()};
  open.vbe->open(open.project);
  return open;
}

}  // namespace quendrilax
