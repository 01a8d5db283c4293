#include "quendrilax/processing/module_processing.h"

#include <algorithm>
#include <ctime>
#include <deque>
#include <forward_list>

#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "quendrilax/host/read_cache.h"
#include "quendrilax/processing/conditional_branches.h"
#include "quendrilax/processing/error_routine.h"
#include "quendrilax/processing/inserted_block.h"
#include "quendrilax/processing/left_alone.h"
#include "quendrilax/processing/module_header_place.h"
#include "quendrilax/processing/module_header_search.h"
#include "quendrilax/processing/own_handling.h"
#include "quendrilax/processing/scanner.h"
#include "quendrilax/support/error_kinds.h"
#include "quendrilax/templates/expansion.h"
#include "quendrilax/templates/sections.h"

namespace quendrilax {

namespace {

// The first line of every header and the last line of every footer the add-in writes.
constexpr std::string_view kMarker = "\t'";
constexpr char CR = '\r';

// A comment in the place of a header or footer means that one is already there. Blanks and
// tabs go first, so that the marker lines written here count as well.
bool isComment(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == '\'';
}

// A procedure written on one line: its declaration ends in ":" and "End " with its own kind
// word, blanks and a comment allowed behind.
bool isSingleLineProcedure(std::string_view declaration, std::string_view sKind) {
  const std::string closing = "End " + std::string(sKind);
  for (size_t colon = declaration.find(':'); colon != std::string_view::npos;
       colon = declaration.find(':', colon + 1)) {
    std::string_view rest = declaration.substr(colon + 1);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (!vb::sameText(rest.substr(0, closing.size()), closing)) continue;  // closing is ASCII
    rest.remove_prefix(closing.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (rest.empty() || rest.front() == '\'') return true;
  }
  return false;
}

// The lines a text takes up in a code module.
vb::Long lineCount(std::string_view text) {
  vb::Long count = 0;
  vb::forEachCodeLine(text, [&](std::string_view) { ++count; });
  return count;
}

// What a run makes once for each template, procedure kind and whether the procedure is an
// event procedure. A module's procedures are of a few kinds, told apart by a look along a short
// list, with no key made for it; a value stays where it is while others are added.
template <class T>
class ByKind {
 public:
  template <class Make>
  T& get(int templateIndex, std::string_view sKind, bool event, Make&& make) {
    for (Entry& entry : entries_)
      if (entry.templateIndex == templateIndex && entry.event == event && entry.sKind == sKind) return entry.value;
    entries_.push_back({templateIndex, std::string(sKind), event, make()});
    return entries_.back().value;
  }

 private:
  struct Entry {
    int templateIndex;
    std::string sKind;
    bool event;
    T value;
  };
  std::deque<Entry> entries_;
};

// A procedure the walk has found: its declaration and what describes it.
struct Procedure {
  vb::Long lLine = 0;
  std::string sKind;
  std::string sName;
  DeclarationText declaration;
  ConditionalBranches::Branch branch = ConditionalBranches::kOutside;  // where its declaration stands
};

// A procedure's lines as the walk passed them. The header's place is the first line below the
// (last) declaration where the closing line's branch is in force, so that header and footer
// are compiled together; as a rule the line below the declaration.
struct Body {
  vb::Long lFirst = 0;        // the header's place, the line of lines[0]
  vb::Long lClosingLine = 0;  // 0 when the procedure has none
  // From the header's place up to the closing line, or every line passed when there is none.
  std::vector<std::string_view> lines;
  // The procedure's own lines above the header's place: its variants' and their blocks'.
  std::vector<std::string_view> above;
  // The texts of those lines that are not the add-in's copy of the module's (PassedLines).
  std::forward_list<std::string> held;
  bool declarationIsLast = false;  // nothing follows the declaration: it is the module's last line
};

// What one run does to a module: give it what it lacks, take out what was put in, or only
// find out what giving it what it lacks would leave alone, changing nothing.
enum class Operation { Insert, Remove, Survey };

// A block recognised in the module: its first line and its lines, and where it holds names.
struct FoundBlock {
  vb::Long lLine = 0;
  std::vector<std::string> lines;
  std::vector<NameInBlock> names;
  vb::Long lineCount() const { return static_cast<vb::Long>(lines.size()); }
};

// One call of DoIt or RemoveIt on one module.
class ModuleRun {
 public:
  ModuleRun(const MainWindowParts& window, host::CodeModule oModule, host::VBComponent oComponent,
            vb::Boolean bSkipHeader, vb::Boolean bSkipFooter, Operation operation = Operation::Insert)
      : window_(window),
        oModule_(std::move(oModule)),
        oComponent_(std::move(oComponent)),
        sModuleName_(oModule_.Name()),
        bSkipHeader_(bSkipHeader),
        bSkipFooter_(bSkipFooter),
        operation_(operation) {}

  // What the run left alone: with Survey, what inserting would.
  const LeftAlone& left() const { return left_; }

  // The status line goes across with the edits, in order: the IDE shows the module done only
  // once it has done every edit, and not at all when one failed.
  void run() {
    const bool removing = operation_ == Operation::Remove;
    host::ReadCache::postingEdits([&] {
      feedback((removing ? "Removing from " : "Working on ") + sModuleName_);
      std::optional<FoundBlock> moduleHeader;
      Procedure procedure;
      bool found = findFirstProcedure(procedure, moduleHeader);
      while (found) found = processProcedure(procedure);
      if (moduleHeader) takeOutModuleHeader(*moduleHeader);
      // The IDE does the last edits while the report is made, which may look through the text.
      host::ReadCache::sendEditsSoFar();
      feedback(removing ? removalReport() : completionReport());
    });
  }

 private:
  void feedback(const std::string& text) const {
    if (operation_ != Operation::Survey) window_.Feedback(text);
  }

  // Whether one of the lines above the module's first procedure, head those from the module
  // header's line lFound (or line 1) on, is the skip-module comment.
  bool asksToBeSkipped(vb::Long lFound, const std::vector<std::string_view>& head) {
    if (operation_ == Operation::Remove) return false;
    if (std::ranges::any_of(head, isSkipModuleComment)) return true;
    if (lFound <= 1) return false;
    const std::string above = oModule_.Lines(1, lFound - 1);
    return std::ranges::any_of(vb::splitCodeLines(above), isSkipModuleComment);
  }

  // A procedure that a full run gives nothing, with the reason.
  void leave(const Procedure& procedure, LeftReason reason) {
    if (operation_ != Operation::Remove && !bSkipHeader_ && !bSkipFooter_)
      left_.procedures.push_back({procedure.sName, procedure.lLine, reason});
  }
  std::string counts() const {
    return "  Module:" + std::to_string(iModuleHeaders_) + ", Headers:" + std::to_string(iHeaders_) +
           ", Footers:" + std::to_string(iFooters_);
  }

  std::string completionReport() const {
    std::string report = sModuleName_ + " Complete." + counts();
    if (iNames_ > 0) report += ", Names:" + std::to_string(iNames_);
    if (callsErrorRoutine_ && !errorRoutineDeclared()) report += kNoErrorRoutine;
    return report;
  }

  bool errorRoutineDeclared() const {
    std::optional<bool>& declared = window_.facts->errorRoutineDeclared;
    if (!declared) declared = projectDeclaresErrorRoutine(window_.VBInstance, oModule_);
    return *declared;
  }

  std::string removalReport() const {
    std::string report = sModuleName_ + " Removed." + counts();
    if (sLeft_.empty()) return report;
    report += ".  Left " + std::to_string(sLeft_.size()) + " with edited headers or footers: ";
    for (size_t i = 0; i < sLeft_.size(); ++i) report += (i > 0 ? ", " : "") + sLeft_[i];
    return report;
  }

  std::string expand(int templateIndex, const std::string& sName = {}, std::string_view sKind = {}) const {
    return Substitute(window_.templates.txt(templateIndex), sName, sKind, oComponent_, vb::Variant(sModuleName_));
  }

  // A procedure's header or footer: from the template split once for procedures of its kind,
  // where the split can tell, else by Substitute, which also raises what the event test raises.
  std::string expand(int templateIndex, const Procedure& procedure) {
    std::optional<bool> event;
    try {
      event = isEventProcedure(procedure);
    } catch (const vb::Error&) {}
    if (event) {
      const SplitTemplate& split = splits_.get(templateIndex, procedure.sKind, *event, [&] {
        return SplitTemplate(window_.templates.txt(templateIndex), procedure.sKind, *event, sModuleName_);
      });
      if (std::optional<std::string> text = split.expand(procedure.sName, today())) return std::move(*text);
    }
    return expand(templateIndex, procedure.sName, procedure.sKind);
  }

  // Whether the procedure is an event procedure, asked once for each procedure in turn.
  bool isEventProcedure(const Procedure& procedure) {
    if (!event_ || event_->first != procedure.sName)
      event_ = {procedure.sName, EventDriven(procedure.sName, oComponent_) != vb::False};
    return event_->second;
  }

  // "%d" as Substitute writes it now: the text changes with the month only, and the local
  // time is looked up again only once the clock has moved on a second.
  const std::string& today() {
    const std::time_t clock = std::time(nullptr);
    if (today_ && today_->clock == clock) return today_->text;
    const std::tm now = vb::Now();
    if (!today_ || today_->month.tm_year != now.tm_year || today_->month.tm_mon != now.tm_mon)
      today_ = {now, clock, vb::FormatDate(now, kDateFormat)};
    today_->clock = clock;
    return today_->text;
  }

  std::string moduleHeaderPattern() const {
    return IntelligentSelectiveDelete(window_.templates.txt(Templates::Module), "", oComponent_);
  }

  // The walk starts where the module header stands, as declarations above it are not the
  // module's own. Inserting, a module without one gets it above its first procedure, below its
  // Deftype statements; removing, the header is the block when it is the add-in's. Returns
  // whether there is a procedure.
  bool findFirstProcedure(Procedure& procedure, std::optional<FoundBlock>& moduleHeader) {
    const bool removing = operation_ == Operation::Remove;
    const std::string header = expand(Templates::Module);
    const std::string pattern = moduleHeaderPattern();
    const vb::Long lFound = findModuleHeader(oModule_, header, pattern);
    std::optional<FoundBlock> block;
    if (lFound > 0) block = blockAt(lFound, InsertedBlock::moduleHeader(pattern));
    procedure.lLine = lFound > 0 ? lFound : 1;
    const vb::Long lStart = procedure.lLine;
    PassedLines head;
    const bool found =
        FindUm(procedure.lLine, oModule_, procedure.sKind, procedure.sName, procedure.declaration, head) > 0;
    if (asksToBeSkipped(lFound, head.lines)) {
      left_.moduleSkipped = true;
      return false;
    }
    if (removing)
      moduleHeader = std::move(block);
    else if (block && operation_ == Operation::Insert)
      bringNamesUpToDate(*block, {});
    follow(head.lines);
    procedure.branch = branches_.current();
    if (lFound > 0 || operation_ != Operation::Insert) return found;

    const auto lHeader = vb::add<vb::Long>(lStart, static_cast<vb::Long>(linesAboveModuleHeader(head.lines)));
    oModule_.InsertLines(lHeader, header);
    iModuleHeaders_ = vb::add<vb::Integer>(iModuleHeaders_, 1);
    shift(procedure, lineCount(header));
    return found;
  }

  // The branch in force above each of the lines, which follow the lines taken in before.
  std::vector<ConditionalBranches::Branch> follow(const std::vector<std::string_view>& lines) {
    std::vector<ConditionalBranches::Branch> above;
    above.reserve(lines.size());
    for (const std::string_view line : lines) {
      above.push_back(branches_.current());
      branches_.advance(line);
    }
    return above;
  }

  static void shift(Procedure& procedure, vb::Long lines) {
    procedure.lLine = vb::add<vb::Long>(procedure.lLine, lines);
    procedure.declaration.lLastLine = vb::add<vb::Long>(procedure.declaration.lLastLine, lines);
  }

  // The module's lines from lLine on, when they are the block.
  std::optional<FoundBlock> blockAt(vb::Long lLine, const InsertedBlock& block) const {
    const auto count = static_cast<vb::Long>(block.lineCount());
    if (count == 0 || vb::add<vb::Long>(lLine, count - 1) > oModule_.CountOfLines()) return std::nullopt;
    FoundBlock found{lLine, vb::splitCodeLines(oModule_.Lines(lLine, count)), {}};
    if (!block.isAt({found.lines.begin(), found.lines.end()}, 0, &found.names)) return std::nullopt;
    return found;
  }

  // The lines [from, from + the block's lines) of a procedure's passed lines, when they are
  // the block; lFirst is the module's line of lines[0].
  static std::optional<FoundBlock> blockIn(const std::vector<std::string_view>& lines, size_t from, vb::Long lFirst,
                                           const InsertedBlock& block) {
    FoundBlock found;
    if (!block.isAt(lines, from, &found.names)) return std::nullopt;
    found.lLine = vb::add<vb::Long>(lFirst, static_cast<vb::Long>(from));
    found.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(from),
                       lines.begin() + static_cast<std::ptrdiff_t>(from + block.lineCount()));
    return found;
  }

  void bringNamesUpToDate(const FoundBlock& block, std::string_view sName) {
    const auto current = withCurrentNames(block.lines, block.names, sName, sModuleName_);
    if (!current) return;
    for (size_t i = 0; i < current->size(); ++i)
      if ((*current)[i] != block.lines[i])
        oModule_.ReplaceLine(vb::add<vb::Long>(block.lLine, static_cast<vb::Long>(i)), (*current)[i]);
    iNames_ = vb::add<vb::Integer>(iNames_, 1);
  }

  // The block a template makes for a procedure: its sections depend only on whether the
  // procedure is an event procedure, so each is made once a run.
  const InsertedBlock& procedureBlock(int templateIndex, const Procedure& procedure) {
    return blocks_.get(templateIndex, procedure.sKind, isEventProcedure(procedure), [&] {
      const std::string resolved =
          IntelligentSelectiveDelete(window_.templates.txt(templateIndex), procedure.sName, oComponent_);
      return templateIndex == Templates::Header ? InsertedBlock::procedureHeader(resolved, procedure.sKind)
                                                : InsertedBlock::footer(resolved, procedure.sKind);
    });
  }

  // The procedure's header and footer where they are the add-in's. The footer is looked for
  // only where the procedure has a closing line, below the header.
  std::pair<std::optional<FoundBlock>, std::optional<FoundBlock>> ownBlocks(const Procedure& procedure,
                                                                            const Body& body) {
    const InsertedBlock& headerBlock = procedureBlock(Templates::Header, procedure);
    const InsertedBlock& footerBlock = procedureBlock(Templates::Footer, procedure);
    std::optional<FoundBlock> header = blockIn(body.lines, 0, body.lFirst, headerBlock);
    const size_t below = header ? headerBlock.lineCount() : 0;
    std::optional<FoundBlock> footer;
    if (body.lClosingLine > 0 && body.lines.size() >= below + footerBlock.lineCount())
      footer = blockIn(body.lines, body.lines.size() - footerBlock.lineCount(), body.lFirst, footerBlock);
    return {std::move(header), std::move(footer)};
  }

  // Brings the names of the procedure's own blocks up to date. A template that cannot be
  // resolved makes no block: the insertion reports it as it expands the template.
  void keepNamesOf(const Procedure& procedure, const Body& body) {
    std::pair<std::optional<FoundBlock>, std::optional<FoundBlock>> blocks;
    try {
      blocks = ownBlocks(procedure, body);
    } catch (const vb::Error&) {
      return;
    }
    for (const auto& block : {blocks.first, blocks.second})
      if (block) bringNamesUpToDate(*block, procedure.sName);
  }

  // Declarations of one procedure in different branches of a block, with no closing line
  // between them, are variants of one procedure, whose closing line lies below the last.
  bool isVariant(const Procedure& next, const Procedure& first,
                 const std::vector<ConditionalBranches::Branch>& variants) const {
    return next.sKind == first.sKind && !isSingleLineProcedure(next.declaration.sText, next.sKind) &&
           std::ranges::all_of(variants, [&](auto branch) { return branches_.exclusive(branch, next.branch); });
  }

  // Gives the procedure, with its variants, what it lacks, or takes out what it was given,
  // and moves on to the next one, which the search for its closing line found; returns
  // whether there is one. The walk goes on below the edited text.
  bool processProcedure(Procedure& procedure) {
    const bool singleLine = isSingleLineProcedure(procedure.declaration.sText, procedure.sKind);
    std::vector<ConditionalBranches::Branch> variants{procedure.branch};
    Body body;
    vb::Long lBody = vb::add<vb::Long>(procedure.declaration.lLastLine, 1);
    for (;;) {
      Procedure next;
      next.lLine = lBody;
      PassedLines passed;
      passed.sClosing = "End " + procedure.sKind;
      passed.lines.reserve(linesPassedLast_);  // procedures of a module tend to be alike in length
      const bool more = FindUm(next.lLine, oModule_, next.sKind, next.sName, next.declaration, passed) > 0;
      linesPassedLast_ = passed.lines.size();
      const std::vector<ConditionalBranches::Branch> branches = follow(passed.lines);
      next.branch = branches_.current();
      if (singleLine || passed.lClosingLine > 0 || !more || !isVariant(next, procedure, variants)) {
        locate(body, lBody, passed, branches, more);
        vb::Long added = 0;
        if (singleLine) {
          leave(procedure, LeftReason::OneLine);
        } else if (operation_ == Operation::Remove) {
          added = takeOutHeaderAndFooter(procedure, body);
        } else {
          if (operation_ == Operation::Insert) keepNamesOf(procedure, body);
          added = insertHeaderAndFooter(procedure, body);
        }
        shift(next, added);
        procedure = std::move(next);
        return more;
      }
      body.above.insert(body.above.end(), passed.lines.begin(), passed.lines.end());
      body.held.splice_after(body.held.before_begin(), passed.held);
      body.above.push_back(body.held.emplace_front(next.declaration.sText));
      variants.push_back(next.branch);
      lBody = vb::add<vb::Long>(next.declaration.lLastLine, 1);
    }
  }

  // The lines passed below the (last) declaration, at lBody, each with the branch in force
  // above it, make the body.
  static void locate(Body& body, vb::Long lBody, PassedLines& passed,
                     const std::vector<ConditionalBranches::Branch>& branches, bool nextFound) {
    const bool hasClosingLine = passed.lClosingLine > 0;
    const size_t closing = hasClosingLine ? static_cast<size_t>(passed.lClosingLine - lBody) : passed.lines.size();
    size_t first = 0;
    while (hasClosingLine && branches[first] != branches[closing]) ++first;
    body.lFirst = vb::add<vb::Long>(lBody, static_cast<vb::Long>(first));
    body.lClosingLine = passed.lClosingLine;
    body.declarationIsLast = passed.lines.empty() && !nextFound;
    std::vector<std::string_view>& lines = passed.lines;
    lines.resize(closing);
    body.above.insert(body.above.end(), lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    body.lines = std::move(lines);
    body.held.splice_after(body.held.before_begin(), passed.held);
  }

  // Whether the inserted texts clash with the procedure's own handling, in any of its lines.
  static bool clashes(const Body& body, const std::vector<std::string>& texts) {
    if (body.above.empty()) return clashesWithOwnHandling(body.lines, texts);
    std::vector<std::string_view> own = body.above;
    own.insert(own.end(), body.lines.begin(), body.lines.end());
    return clashesWithOwnHandling(own, texts);
  }

  // Header and footer go out together. One alone goes out where the other place holds no
  // marker line ("&Header" or "&Footer" put it in alone); where it holds one, the other half
  // was edited and both stay. Returns the lines taken out, as a negative number.
  vb::Long takeOutHeaderAndFooter(const Procedure& procedure, const Body& body) {
    auto [header, footer] = ownBlocks(procedure, body);
    const bool footerPlaceMarked = body.lClosingLine > body.lFirst && isMarkerLine(body.lines.back());
    const bool headerPlaceMarked = !body.lines.empty() && isMarkerLine(body.lines.front());
    if ((header && !footer && footerPlaceMarked) || (footer && !header && headerPlaceMarked)) {
      sLeft_.push_back(procedure.sName);
      return 0;
    }
    vb::Long removed = 0;
    if (footer) {
      oModule_.DeleteLines(footer->lLine, footer->lineCount());
      iFooters_ = vb::add<vb::Integer>(iFooters_, 1);
      removed = footer->lineCount();
    }
    if (header) {
      oModule_.DeleteLines(header->lLine, header->lineCount());
      iHeaders_ = vb::add<vb::Integer>(iHeaders_, 1);
      removed = vb::add<vb::Long>(removed, header->lineCount());
    }
    return -removed;
  }

  // The module header goes out only when no other line of the module uses a name it
  // declares (msMODULE), in code or anywhere else.
  void takeOutModuleHeader(const FoundBlock& header) {
    const std::vector<std::string> names = namesDeclaredBy(header.lines);
    const vb::Long count = oModule_.CountOfLines();
    const vb::Long lAfter = vb::add<vb::Long>(header.lLine, header.lineCount());
    for (vb::Long n = 1; n <= count; n = vb::add<vb::Long>(n, 1)) {
      if (n == header.lLine) n = lAfter;
      if (n > count) break;
      if (usesAnyOf(oModule_.Lines(n, 1), names)) return;
    }
    oModule_.DeleteLines(header.lLine, header.lineCount());
    iModuleHeaders_ = vb::add<vb::Integer>(iModuleHeaders_, 1);
  }

  // A full run puts header and footer in as a pair: a comment in one of the two places is the
  // user's, and a procedure without a closing line of its own gets neither. A single flag set
  // asks for one half, decided alone as before. Both halves are expanded before either goes in, and nothing goes in
  // where the procedure's own error handling would clash with them. Returns the lines inserted.
  vb::Long insertHeaderAndFooter(const Procedure& procedure, const Body& body) {
    if (!body.lines.empty() && isSkipComment(body.lines.front())) {
      leave(procedure, LeftReason::Skipped);
      return 0;
    }
    const bool hasClosingLine = body.lClosingLine > 0;
    const bool headerDone = !body.lines.empty() && isComment(body.lines.front());
    // Where the closing line follows the header's place, the declaration stands above it.
    const bool footerDone = body.lClosingLine > body.lFirst && isComment(body.lines.back());
    bool header = false;
    bool footer = false;
    if (!bSkipHeader_ && !bSkipFooter_) {
      header = footer = hasClosingLine && !(headerDone && footerDone);
    } else {
      // The first body line past the module's end: reading it raises the host's error.
      if (!bSkipHeader_ && body.declarationIsLast) oModule_.Lines(body.lFirst, 1);
      header = !bSkipHeader_ && !headerDone;
      footer = !bSkipFooter_ && hasClosingLine && !footerDone;
    }
    if (!header && !footer) {
      if (!hasClosingLine)
        leave(procedure, LeftReason::NoClosingLine);
      else if (!isMarkerLine(body.lines.front()) || !isMarkerLine(body.lines.back()))
        leave(procedure, LeftReason::Comments);
      return 0;
    }

    std::vector<std::string> texts;
    const auto expanded = [&](int templateIndex) { return expand(templateIndex, procedure); };
    if (header) texts.push_back(std::string(kMarker) + CR + expanded(Templates::Header));
    if (footer) texts.push_back(MyTrim(expanded(Templates::Footer)) + CR + std::string(kMarker));
    if (clashes(body, texts)) {
      leave(procedure, LeftReason::OwnHandler);
      return 0;
    }
    if (operation_ == Operation::Survey) return 0;
    callsErrorRoutine_ = callsErrorRoutine_ || std::ranges::any_of(texts, callsErrorRoutine);

    // A header and its footer are one step: what can overflow is counted before either goes
    // in, so that an error leaves neither, and never a header without its footer.
    const vb::Integer iHeaders = header ? vb::add<vb::Integer>(iHeaders_, 1) : iHeaders_;
    const vb::Integer iFooters = footer ? vb::add<vb::Integer>(iFooters_, 1) : iFooters_;
    const vb::Long lHeaderLines = header ? lineCount(texts.front()) : 0;
    const vb::Long lFooterAt = vb::add<vb::Long>(body.lClosingLine, lHeaderLines);
    const vb::Long inserted = vb::add<vb::Long>(lHeaderLines, footer ? lineCount(texts.back()) : 0);
    if (header) oModule_.InsertLines(body.lFirst, texts.front());
    if (footer) oModule_.InsertLines(lFooterAt, texts.back());
    iHeaders_ = iHeaders;
    iFooters_ = iFooters;
    return inserted;
  }

  const MainWindowParts& window_;
  const host::CodeModule oModule_;
  const host::VBComponent oComponent_;
  const std::string sModuleName_;
  const vb::Boolean bSkipHeader_;
  const vb::Boolean bSkipFooter_;
  const Operation operation_;
  ByKind<InsertedBlock> blocks_;
  ByKind<SplitTemplate> splits_;
  std::optional<std::pair<std::string, bool>> event_;  // the last procedure asked about
  struct Today {
    std::tm month;      // when "%d" was last written
    std::time_t clock;  // when the clock was last read
    std::string text;   // how
  };
  std::optional<Today> today_;
  ConditionalBranches branches_;
  bool callsErrorRoutine_ = false;  // a text inserted calls ShowError
  size_t linesPassedLast_ = 0;      // by the last search for a procedure's closing line

  // What was inserted, or taken out.
  vb::Integer iModuleHeaders_ = 0;
  vb::Integer iHeaders_ = 0;
  vb::Integer iFooters_ = 0;
  vb::Integer iNames_ = 0;          // blocks whose names were brought up to date
  std::vector<std::string> sLeft_;  // procedures left with an edited header or footer
  LeftAlone left_;
};

// The module, and the component of the active project that has its name.
std::pair<host::CodeModule, host::VBComponent> moduleAndComponent(const host::VBE& vbe,
                                                                  const std::optional<std::string>& sModuleName) {
  host::CodeModule oModule;
  if (sModuleName) {
    oModule = vbe.ActiveVBProject().VBComponents().Item(vb::Variant(*sModuleName)).CodeModule();
  } else {
    const host::CodePane pane = vbe.ActiveCodePane();
    if (pane.isNothing()) return {};
    oModule = pane.CodeModule();
  }
  host::VBComponent oComponent = vbe.ActiveVBProject().VBComponents().Item(vb::Variant(oModule.Name()));
  return {std::move(oModule), std::move(oComponent)};
}

}  // namespace

void DoIt(const MainWindowParts& window, const std::optional<std::string>& sModuleName, vb::Boolean bSkipHeader,
          vb::Boolean bSkipFooter) {
  Reraising("frmAddIn", "DoIt", [&] {
    const host::ReadCache cache;
    auto [oModule, oComponent] = moduleAndComponent(window.VBInstance, sModuleName);
    if (oModule.isNothing()) return window.Feedback("No active code window.");
    ModuleRun(window, std::move(oModule), std::move(oComponent), bSkipHeader, bSkipFooter).run();
  });
}

LeftAlone SurveyIt(const MainWindowParts& window, const std::string& sModuleName) {
  return Reraising("frmAddIn", "SurveyIt", [&] {
    const host::ReadCache cache;
    auto [oModule, oComponent] = moduleAndComponent(window.VBInstance, sModuleName);
    ModuleRun run(window, std::move(oModule), std::move(oComponent), vb::False, vb::False, Operation::Survey);
    run.run();
    return run.left();
  });
}

void ReadAhead(const MainWindowParts& window, const std::vector<std::string>& sModuleNames) {
  if (sModuleNames.empty()) return;
  try {
    const host::VBProject project = window.VBInstance.ActiveVBProject();
    if (!project.isNothing()) project.VBComponents().ReadAhead(sModuleNames);
  } catch (const vb::Error&) {
    // Each run meets it.
  }
}

void RemoveIt(const MainWindowParts& window, const std::optional<std::string>& sModuleName) {
  Reraising("frmAddIn", "RemoveIt", [&] {
    const host::ReadCache cache;
    auto [oModule, oComponent] = moduleAndComponent(window.VBInstance, sModuleName);
    if (oModule.isNothing()) return window.Feedback("No active code window.");
    ModuleRun(window, std::move(oModule), std::move(oComponent), vb::False, vb::False, Operation::Remove).run();
  });
}

}  // namespace quendrilax
