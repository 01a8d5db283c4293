#include "quendrilax/host/read_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "quendrilax/host/fake/fake_ide.h"
#include "quendrilax/host/vbide.h"
#include "tests/support/raised.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;

// An object that counts every call made on it and on the objects it hands out, by member, as
// a channel would carry each one across.
class Counted : public automation::Object {
 public:
  Counted(vb::ObjectRef inner, std::map<std::string, int>& calls) : inner_(std::move(inner)), calls_(calls) {}

  vb::Variant invoke(std::string_view member, automation::CallKind kind, automation::Args& args) override {
    ++calls_[std::string(member)];
    vb::Variant result = inner_->invoke(member, kind, args);
    if (!result.isObject() || result.isNothing()) return result;
    return vb::Variant(std::make_shared<Counted>(result.toObject(), calls_));
  }

 private:
  vb::ObjectRef inner_;
  std::map<std::string, int>& calls_;
};

// What a read gave back, or what it raised.
struct Outcome {
  std::string text;
  int32_t number = 0;
  std::string description, source;
  bool operator==(const Outcome&) const = default;
};

Outcome outcomeOf(auto&& read) {
  std::string text;
  const tests::support::Raised raised = tests::support::raisedBy([&] { text = read(); });
  return {text, raised.number, raised.description, raised.source};
}

class ReadCacheTest : public ::testing::Test {
 protected:
  CodeModule open(Lines lines, vb::Long type = fake::StdModule, const Lines& controls = {}) {
    component = vbe->project->add("Module1", type, std::move(lines), controls);
    return module();
  }
  CodeModule module() const { return CodeModule(vb::Variant(std::make_shared<Counted>(component->module, calls))); }
  VBComponent counted() const { return VBComponent(vb::Variant(std::make_shared<Counted>(component, calls))); }

  std::shared_ptr<fake::VBE> vbe = std::make_shared<fake::VBE>();
  std::shared_ptr<fake::VBComponent> component;
  mutable std::map<std::string, int> calls;
};

TEST_F(ReadCacheTest, OneOperationReadsTheModuleOnceAndSeesItsOwnInsertions) {
  const CodeModule oModule = open({"Option Explicit", "Sub A()", "End Sub"});
  const ReadCache cache;
  EXPECT_EQ(oModule.CountOfLines(), 3);
  EXPECT_EQ(oModule.Lines(2, 1), "Sub A()");
  EXPECT_EQ(oModule.Lines(1, 3), "Option Explicit\r\nSub A()\r\nEnd Sub");
  oModule.InsertLines(3, "\t'\r    x = 1\n\r\n");
  oModule.InsertLines(6, "");
  EXPECT_EQ(oModule.CountOfLines(), 7);
  for (vb::Long n = 1; n <= 7; ++n)
    EXPECT_EQ(oModule.Lines(n, 1), component->module->lines()[static_cast<size_t>(n - 1)]) << n;
  EXPECT_EQ(calls, (std::map<std::string, int>{{"CountOfLines", 1}, {"Lines", 1}, {"InsertLines", 2}}));
}

// A long module comes in pieces of whole lines; a read across two pieces joins them.
TEST_F(ReadCacheTest, ALongModuleIsReadInPieces) {
  Lines lines;
  for (int i = 1; i <= 5000; ++i) lines.push_back("line " + std::to_string(i));
  const CodeModule oModule = open(lines);
  const ReadCache cache;
  EXPECT_EQ(oModule.Lines(4096, 2), "line 4096\r\nline 4097");
  EXPECT_EQ(oModule.Lines(5000, 1), "line 5000");
  EXPECT_EQ(calls["Lines"], 2);
}

// Each question goes to the module with the cache on and off, before and after an insertion;
// answers and errors (number, description, source) must be the same.
TEST_F(ReadCacheTest, AnswersAndErrorsAreTheModulesOwn) {
  const struct {
    vb::Long start, count;
  } questions[] = {{1, 1},         {3, 1}, {1, 3},  {2, 2},  {3, 0}, {1, 0}, {0, 1},          {4, 1},
                   {-1, 1},        {2, 3}, {1, -1}, {0, -1}, {4, 0}, {5, 0}, {2147483647, 1}, {-2147483647 - 1, 1},
                   {1, 2147483647}};
  const auto answers = [&](bool cached) {
    ReadCache::setEnabled(cached);
    const CodeModule oModule = open({"a", "b\rc", ""});
    const ReadCache cache;
    std::vector<Outcome> out;
    for (int round = 0; round < 2; ++round) {
      for (const auto& q : questions) out.push_back(outcomeOf([&] { return oModule.Lines(q.start, q.count); }));
      out.push_back(outcomeOf([&] { return std::to_string(oModule.CountOfLines()); }));
      out.push_back(outcomeOf([&] { return oModule.InsertLines(0, "x"), std::string(); }));
      out.push_back(outcomeOf([&] { return oModule.DeleteLines(0, 1), std::string(); }));
      out.push_back(outcomeOf([&] { return oModule.DeleteLines(2, -1), std::string(); }));
      out.push_back(outcomeOf([&] { return oModule.DeleteLines(2, 9), std::string(); }));
      out.push_back(outcomeOf([&] { return oModule.ReplaceLine(9, "x"), std::string(); }));
      oModule.InsertLines(2, "y\r\nz");
      oModule.DeleteLines(1, 1);
      oModule.ReplaceLine(2, "w\r\nv");
    }
    ReadCache::setEnabled(true);
    return out;
  };
  const std::vector<Outcome> uncached = answers(false);
  EXPECT_EQ(answers(true), uncached);
  EXPECT_EQ(uncached[6], (Outcome{"", 9, "Subscript out of range", "VBIDE"}));
  EXPECT_EQ(uncached[10], (Outcome{"", 5, "Invalid procedure call or argument", "VBIDE"}));
}

// Inside postingEdits the edits go without waiting; the copy and the module agree after them.
TEST_F(ReadCacheTest, PostedEditsAreDoneToTheCopyAsToTheModule) {
  const CodeModule oModule = open({"a", "b", "c", "d"});
  const ReadCache cache;
  ReadCache::postingEdits([&] {
    EXPECT_EQ(oModule.Lines(1, 1), "a");
    oModule.ReplaceLine(2, "B\rB2");
    oModule.DeleteLines(4, 2);
    oModule.InsertLines(1, "top");
    oModule.DeleteLines(1);
  });
  EXPECT_EQ(component->module->lines(), (Lines{"a", "B", "B2"}));
  EXPECT_EQ(oModule.CountOfLines(), 3);
  EXPECT_EQ(oModule.Lines(1, 3), "a\r\nB\r\nB2");
  EXPECT_EQ(calls["Lines"], 1);
}

// A look through the texts a copy holds is a look at every line of the module, its edits'
// included; without a cache there are none to look through.
TEST_F(ReadCacheTest, TheTextsHeldHoldEveryLine) {
  const CodeModule oModule = open({"a", "b", "c"});
  EXPECT_FALSE(oModule.HeldTexts());
  const ReadCache cache;
  ReadCache::postingEdits([&] {
    oModule.InsertLines(2, "x\r\ny\rz");
    oModule.ReplaceLine(1, "A\nA2");
    oModule.DeleteLines(4);
  });
  const auto texts = oModule.HeldTexts();
  ASSERT_TRUE(texts);
  const auto held = [&](std::string_view line) {
    return std::ranges::any_of(*texts, [&](std::string_view text) {
      return line.data() >= text.data() && line.data() + line.size() <= text.data() + text.size();
    });
  };
  CodeModule::LineReader reader(oModule);
  std::string storage;
  EXPECT_EQ(oModule.CountOfLines(), 6);
  for (vb::Long n = 1; n <= oModule.CountOfLines(); ++n) EXPECT_TRUE(held(reader.Line(n, storage))) << n;
}

TEST_F(ReadCacheTest, AnEmptyModuleIsNotReadAndRaisesNineForItsFirstLine) {
  const CodeModule oModule = open({});
  const ReadCache cache;
  EXPECT_EQ(outcomeOf([&] { return oModule.Lines(1, 0); }).number, 9);
  oModule.InsertLines(1, "Option Explicit\r\n");
  EXPECT_EQ(oModule.Lines(1, 1), "Option Explicit");
  EXPECT_EQ(oModule.CountOfLines(), 1);
  EXPECT_EQ(calls, (std::map<std::string, int>{{"CountOfLines", 1}, {"InsertLines", 1}}));
}

// A module that fails to give its whole text is read line by line, so that its error comes
// from the read of the failing line, as without the cache, every time it is read.
TEST_F(ReadCacheTest, AFailedReadIsNotRemembered) {
  const CodeModule oModule = open({"a", "b", "c"});
  component->module->unreadableLine = 2;
  const ReadCache cache;
  EXPECT_EQ(oModule.Lines(1, 1), "a");
  EXPECT_EQ(outcomeOf([&] { return oModule.Lines(2, 1); }).number, vb::err::AutomationError);
  EXPECT_EQ(outcomeOf([&] { return oModule.Lines(2, 1); }).number, vb::err::AutomationError);
  oModule.InsertLines(1, "z");
  EXPECT_EQ(oModule.Lines(4, 1), "c");
  EXPECT_EQ(oModule.CountOfLines(), 4);
  EXPECT_EQ(calls["CountOfLines"], 1);
}

// The pieces taken before one that fails are let go of as well: no line is held.
TEST_F(ReadCacheTest, ALongModuleWhoseLaterPieceFailsIsReadLineByLine) {
  Lines lines;
  for (int i = 1; i <= 5000; ++i) lines.push_back("line " + std::to_string(i));
  const CodeModule oModule = open(lines);
  component->module->unreadableLine = 4500;
  const ReadCache cache;
  EXPECT_EQ(oModule.Lines(4096, 2), "line 4096\r\nline 4097");
  EXPECT_FALSE(oModule.HeldTexts());
  EXPECT_EQ(outcomeOf([&] { return oModule.Lines(4500, 1); }).number, vb::err::AutomationError);
  EXPECT_EQ(calls["Lines"], 2 + 2);
}

// An inner operation joins the outer one's cache; its end gives back the texts it read but
// keeps what else it read.
TEST_F(ReadCacheTest, ItLivesForTheOuterScopeWhichKeepsFactsButNotTextsAndIsOffByTheSwitch) {
  const CodeModule oModule = open({"a"});
  const VBComponent oComponent = counted();
  const auto reads = [&](bool enabled) {
    ReadCache::setEnabled(enabled);
    calls.clear();
    {
      const ReadCache outer;
      {
        const ReadCache inner;
        oModule.Lines(1, 1);
        oModule.Lines(1, 1);
        oComponent.Type();
      }
      oModule.Lines(1, 1);
      oComponent.Type();
    }
    oModule.Lines(1, 1);
    oComponent.Type();
    ReadCache::setEnabled(true);
    return std::make_pair(calls["Lines"], calls["Type"]);
  };
  EXPECT_EQ(reads(true), std::make_pair(3, 2));
  EXPECT_EQ(reads(false), std::make_pair(4, 3));
}

// What a run on a module reads first of it, read ahead for several modules, is asked no more.
TEST_F(ReadCacheTest, WhatIsReadAheadIsAnsweredFromMemory) {
  vbe->project->add("Module1", fake::StdModule, {"a", "b"});
  vbe->project->add("Form1", fake::Form, {"c"}, {"cmd"});
  const VBComponents components(vb::Variant(std::make_shared<Counted>(vbe->project->components, calls)));
  const ReadCache cache;
  components.ReadAhead({"Module1", "Form1"});
  const std::map<std::string, int> ahead = calls;
  for (const char* name : {"Module1", "FORM1"}) {
    const VBComponent oComponent = components.Item(vb::Variant(name));
    const CodeModule oModule = oComponent.CodeModule();
    EXPECT_EQ(components.Item(vb::Variant(oModule.Name())).object(), oComponent.object());
    oModule.CountOfLines();
    if (oComponent.Type() == fake::Form) oComponent.Designer().HasControlNamed("cmd");
  }
  EXPECT_EQ(calls, ahead);
  EXPECT_EQ(ahead.at("CountOfLines"), 2);
  EXPECT_EQ(ahead.at("VBControls"), 1);
}

// A name that is no component's reads nothing ahead; the run on it raises where it asks.
TEST_F(ReadCacheTest, AReadAheadThatFailsLeavesEveryReadToWhereItIsAsked) {
  vbe->project->add("Module1", fake::StdModule, {"a"});
  const VBComponents components(vbe->project->components);
  const ReadCache cache;
  components.ReadAhead({"Module1", "Missing"});
  EXPECT_EQ(components.Item(vb::Variant("Module1")).CodeModule().CountOfLines(), 1);
  EXPECT_EQ(tests::support::raisedBy([&] { components.Item(vb::Variant("Missing")); }).number, 9);
}

TEST_F(ReadCacheTest, AWrapperOverNothingRaisesNinetyOne) {
  const ReadCache cache;
  EXPECT_EQ(outcomeOf([&] { return CodeModule(vb::Variant::nothing()).Lines(1, 1); }).number, 91);
  EXPECT_EQ(outcomeOf([&] { return std::to_string(VBComponent(vb::Variant::nothing()).Type()); }).number, 91);
}

// The names are all read at the first question, each once.
TEST_F(ReadCacheTest, ControlNamesAreReadOncePerOperation) {
  open({}, fake::Form, {"cmd", "cmd", "txt"});
  const ReadCache cache;
  const VBComponent oComponent = counted();
  EXPECT_EQ(oComponent.Type(), fake::Form);
  EXPECT_TRUE(oComponent.Designer().HasControlNamed("cmd"));
  EXPECT_EQ(calls["Value"], 3);
  EXPECT_TRUE(oComponent.Designer().HasControlNamed("cmd"));
  EXPECT_FALSE(oComponent.Designer().HasControlNamed("Cmd"));
  EXPECT_TRUE(oComponent.Designer().HasControlNamed("txt"));
  EXPECT_FALSE(oComponent.Designer().HasControlNamed("lbl"));
  EXPECT_EQ(oComponent.Type(), fake::Form);
  EXPECT_EQ(calls, (std::map<std::string, int>{{"Count", 1},
                                               {"Designer", 1},
                                               {"Item", 6},
                                               {"Properties", 3},
                                               {"Type", 1},
                                               {"VBControls", 1},
                                               {"Value", 3}}));
}

// A name that cannot be read fails no question that a name before it answers, with the
// cache as without it.
TEST_F(ReadCacheTest, AControlNameThatCannotBeReadRaisesOnlyWhereTheNamesAreReadUpToIt) {
  open({}, fake::Form, {"cmd", "txt", "lbl"});
  const auto designer = std::dynamic_pointer_cast<fake::Designer>(component->designer.toObject());
  designer->controls->items[1]->properties->items.clear();
  for (const bool enabled : {true, false}) {
    ReadCache::setEnabled(enabled);
    const ReadCache cache;
    const host::Designer oDesigner = counted().Designer();
    const auto asked = [&](std::string_view name) {
      return outcomeOf([&] { return std::to_string(oDesigner.HasControlNamed(name)); });
    };
    EXPECT_EQ(asked("cmd"), (Outcome{"1", 0, "", ""})) << enabled;
    EXPECT_EQ(asked("lbl").number, 9) << enabled;
  }
  ReadCache::setEnabled(true);
}

TEST_F(ReadCacheTest, ADesignerWithoutControlsRaisesAtEveryQuestion) {
  open({}, fake::Form);
  component->designer = vb::Variant(std::make_shared<fake::BareDesigner>());
  const ReadCache cache;
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(outcomeOf([&] { return std::to_string(counted().Designer().HasControlNamed("cmd")); }).number, 438);
  EXPECT_EQ(calls["VBControls"], 2);
}

}  // namespace
}  // namespace host
