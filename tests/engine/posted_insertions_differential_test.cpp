// The same projects processed with the IDE's object model behind a channel, as the add-in
// meets it: with the read cache on, which posts the insertions without waiting for each, and
// off, which makes every call one by one. The saved files, the status messages and the errors
// must be the same, also when the IDE refuses an insertion part way or ends the channel there.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/automation/apartment.h"
#include "platform/automation/channel.h"
#include "platform/runtime/error.h"
#include "platform/runtime/strings.h"
#include "quendrilax/host/read_cache.h"
#include "quendrilax/host/vbide.h"
#include "quendrilax/processing/module_processing.h"
#include "tests/bench/generated_project.h"
#include "tests/engine/differential.h"
#include "tests/support/scratch.h"

namespace quendrilax {
namespace {

namespace fs = std::filesystem;

enum class Fault { None, Refused, ChannelEnds };

// What happens to the IDE's insertion number `at` of the run.
struct Trouble {
  Fault fault = Fault::None;
  int at = 0;
  int insertions = 0;
  automation::Channel* channel = nullptr;
};

// Stands on the IDE's side for one of its objects, and for every object it gives out, so that
// the insertions of the run can be counted and one of them can go wrong.
class Troubled : public automation::Object {
 public:
  Troubled(vb::ObjectRef inner, Trouble& trouble) : inner_(std::move(inner)), trouble_(trouble) {}

  vb::Variant invoke(std::string_view member, automation::CallKind kind, automation::Args& args) override {
    if (vb::sameText(member, "InsertLines") && ++trouble_.insertions == trouble_.at) {
      if (trouble_.fault == Fault::Refused) throw vb::Error(7, "Out of memory", "VBIDE");
      if (trouble_.fault == Fault::ChannelEnds) {
        trouble_.channel->close();
        return {};
      }
    }
    vb::Variant result = inner_->invoke(member, kind, args);
    if (!result.isObject() || !result.toObject()) return result;
    return vb::Variant(std::make_shared<Troubled>(result.toObject(), trouble_));
  }

 private:
  vb::ObjectRef inner_;
  Trouble& trouble_;
};

struct Case {
  const char* name;
  // Writes the project into the folder; returns its .vbp.
  std::function<fs::path(const fs::path&)> project;
  Fault fault = Fault::None;
  int at = 0;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

fs::path generatedForm(const fs::path& folder) { return bench::writeGeneratedProject(folder, 10000); }

class PostedInsertionsDifferential : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { vb::setProjectName("Quendrilax"); }
  void TearDown() override { host::ReadCache::setEnabled(true); }

  // Every component by name, in full and then headers only; saved and read back.
  static Outcome process(bool cached) {
    host::ReadCache::setEnabled(cached);
    const tests::support::TempDir folder;
    const fs::path vbp = GetParam().project(folder.path());
    // Named, not a structured binding: the IDE's thread below captures vbe.
    const OpenProject opened = openInIde(vbp);
    const auto& project = opened.project;
    const auto& vbe = opened.vbe;
    Trouble trouble{GetParam().fault, GetParam().at};

    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
    std::thread ideSide([&, fd = fds[1]] {
      automation::Channel channel(fd, vb::Variant(std::make_shared<Troubled>(vbe, trouble)), "Quendrilax");
      trouble.channel = &channel;
      channel.serve();
    });
    Outcome outcome;
    {
      automation::Channel channel(fds[0], vb::Variant::nothing(), "VBIDE");
      Templates templates;
      const MainWindowParts window{host::VBE(channel.peerOffer()), templates,
                                   [&](const std::string& text) { outcome.messages.push_back(text); }};
      for (const ide::Component& component : project->components)
        outcome.record([&] { DoIt(window, component.name, vb::False, vb::False); });
      for (const ide::Component& component : project->components)
        outcome.record([&] { DoIt(window, component.name, vb::False, vb::True); });
      channel.close();
    }
    ideSide.join();
    EXPECT_TRUE(ide::saveProject(*project).empty());
    outcome.readFiles(folder.path());
    return outcome;
  }

  tests::support::FreshPlatformDir platform;
  automation::Apartment apartment;
};

TEST_P(PostedInsertionsDifferential, GivesWhatCallingOneByOneGives) {
  const Outcome oneByOne = process(false);
  const Outcome posted = process(true);
  expectSameOutcome(posted, oneByOne);
  // The fault cases reach their fault.
  const std::string expected = GetParam().fault == Fault::Refused       ? "error 7 Out of memory / VBIDE..frmAddIn.DoIt"
                               : GetParam().fault == Fault::ChannelEnds ? "error 462"
                                                                        : "";
  if (!expected.empty()) {
    EXPECT_TRUE(std::ranges::any_of(oneByOne.messages, [&](const std::string& m) { return m.starts_with(expected); }));
  }
}

const Case kCases[] = {
    {"TheExampleProject", exampleProject},
    {"AGeneratedFormOfTenThousandLines", generatedForm},
    {"TheFirstInsertionRefused", exampleProject, Fault::Refused, 1},
    // The next call after the form's module header reads its designer, from inside the
    // template's expansion: the error must still be the inserting procedure's.
    {"TheModuleHeaderOfAFormRefused", generatedForm, Fault::Refused, 1},
    {"TheChannelEndingAtTheModuleHeaderOfAForm", generatedForm, Fault::ChannelEnds, 1},
    {"AnInsertionPartWayRefused", exampleProject, Fault::Refused, 6},
    {"AnInsertionFarIntoALongModuleRefused", generatedForm, Fault::Refused, 500},
    {"TheChannelEndingAtAnInsertionPartWay", exampleProject, Fault::ChannelEnds, 6},
    {"TheChannelEndingFarIntoALongModule", generatedForm, Fault::ChannelEnds, 500},
};

INSTANTIATE_TEST_SUITE_P(Projects, PostedInsertionsDifferential, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quendrilax
