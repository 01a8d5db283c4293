#include "quendrilax/processing/module_processing.h"

#include <algorithm>

#include "platform/runtime/strings.h"
#include "quendrilax/host/read_cache.h"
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

// A procedure the walk has found: its declaration and what describes it.
struct Procedure {
  vb::Long lLine = 0;
  std::string sKind;
  std::string sName;
  DeclarationText declaration;
};

// One call of DoIt on one module.
class ModuleRun {
 public:
  ModuleRun(const MainWindowParts& window, host::CodeModule oModule, host::VBComponent oComponent,
            vb::Boolean bSkipHeader, vb::Boolean bSkipFooter)
      : window_(window),
        oModule_(std::move(oModule)),
        oComponent_(std::move(oComponent)),
        sModuleName_(oModule_.Name()),
        bSkipHeader_(bSkipHeader),
        bSkipFooter_(bSkipFooter) {}

  void run() {
    window_.Feedback("Working on " + sModuleName_);
    // The status line below says the module is complete only once the IDE has every insertion.
    host::ReadCache::postingEdits([&] {
      const vb::Long lStart = insertModuleHeader();
      Procedure procedure;
      procedure.lLine = lStart;
      bool found = FindUm(procedure.lLine, oModule_, procedure.sKind, procedure.sName, procedure.declaration) > 0;
      while (found) found = processProcedure(procedure);
    });
    window_.Feedback(sModuleName_ + " Complete.  Module:" + std::to_string(iModuleHeaders_) +
                     ", Headers:" + std::to_string(iHeaders_) + ", Footers:" + std::to_string(iFooters_));
  }

 private:
  std::string expand(int templateIndex, const std::string& sName = {}, std::string_view sKind = {}) const {
    return Substitute(window_.templates.txt(templateIndex), sName, sKind, oComponent_, vb::Variant(sModuleName_));
  }

  // The line where the procedure walk starts: where the header stands, as declarations above
  // it are not the module's own.
  vb::Long insertModuleHeader() {
    const std::string header = expand(Templates::Module);
    const std::string pattern = IntelligentSelectiveDelete(window_.templates.txt(Templates::Module), "", oComponent_);
    const vb::Long lFound = findModuleHeader(oModule_, header, pattern);
    if (lFound > 0) return lFound;
    oModule_.InsertLines(1, header);
    iModuleHeaders_ = vb::add<vb::Integer>(iModuleHeaders_, 1);
    return 1;
  }

  // Gives the procedure what it lacks and moves on to the next one, which the search for its
  // closing line found; returns whether there is one. The walk goes on below the inserted text.
  bool processProcedure(Procedure& procedure) {
    const vb::Long lBody = vb::add<vb::Long>(procedure.declaration.lLastLine, 1);
    Procedure next;
    next.lLine = lBody;
    PassedLines body;
    body.sClosing = "End " + procedure.sKind;
    const bool more = FindUm(next.lLine, oModule_, next.sKind, next.sName, next.declaration, body) > 0;
    const vb::Long inserted = isSingleLineProcedure(procedure.declaration.sText, procedure.sKind)
                                  ? 0
                                  : insertHeaderAndFooter(procedure, lBody, body, more);
    next.lLine = vb::add<vb::Long>(next.lLine, inserted);
    next.declaration.lLastLine = vb::add<vb::Long>(next.declaration.lLastLine, inserted);
    procedure = std::move(next);
    return more;
  }

  // A full run puts header and footer in as a pair: a comment in one of the two places is the
  // user's, and a procedure without a closing line of its own gets neither. A single flag set
  // asks for one half, decided alone as before. Both halves are expanded before either goes in, and nothing goes in
  // where the procedure's own error handling would clash with them. Returns the lines inserted.
  vb::Long insertHeaderAndFooter(const Procedure& procedure, vb::Long lBody, const PassedLines& body, bool nextFound) {
    const bool hasClosingLine = body.lClosingLine > 0;
    const bool headerDone = !body.lines.empty() && isComment(body.lines.front());
    // Where the closing line follows the declaration, the declaration stands above it.
    const bool footerDone = body.lClosingLine > lBody && isComment(body.lines.back());
    bool header = false;
    bool footer = false;
    if (!bSkipHeader_ && !bSkipFooter_) {
      header = footer = hasClosingLine && !(headerDone && footerDone);
    } else {
      // The first body line past the module's end: reading it raises the host's error.
      if (!bSkipHeader_ && body.lines.empty() && !hasClosingLine && !nextFound) oModule_.Lines(lBody, 1);
      header = !bSkipHeader_ && !headerDone;
      footer = !bSkipFooter_ && hasClosingLine && !footerDone;
    }
    if (!header && !footer) return 0;

    std::vector<std::string> texts;
    const auto expanded = [&](int templateIndex) { return expand(templateIndex, procedure.sName, procedure.sKind); };
    if (header) texts.push_back(std::string(kMarker) + CR + expanded(Templates::Header));
    if (footer) texts.push_back(MyTrim(expanded(Templates::Footer)) + CR + std::string(kMarker));
    if (clashesWithOwnHandling(body.lines, texts)) return 0;

    vb::Long inserted = 0;
    if (header) {
      oModule_.InsertLines(lBody, texts.front());
      iHeaders_ = vb::add<vb::Integer>(iHeaders_, 1);
      inserted = lineCount(texts.front());
    }
    if (footer) {
      oModule_.InsertLines(vb::add<vb::Long>(body.lClosingLine, inserted), texts.back());
      iFooters_ = vb::add<vb::Integer>(iFooters_, 1);
      inserted = vb::add<vb::Long>(inserted, lineCount(texts.back()));
    }
    return inserted;
  }

  const MainWindowParts& window_;
  const host::CodeModule oModule_;
  const host::VBComponent oComponent_;
  const std::string sModuleName_;
  const vb::Boolean bSkipHeader_;
  const vb::Boolean bSkipFooter_;

  vb::Integer iModuleHeaders_ = 0;
  vb::Integer iHeaders_ = 0;
  vb::Integer iFooters_ = 0;
};

}  // namespace

void DoIt(const MainWindowParts& window, const std::optional<std::string>& sModuleName, vb::Boolean bSkipHeader,
          vb::Boolean bSkipFooter) {
  Reraising("frmAddIn", "DoIt", [&] {
    const host::ReadCache cache;
    const host::VBE& vbe = window.VBInstance;
    host::CodeModule oModule;
    if (sModuleName) {
      oModule = vbe.ActiveVBProject().VBComponents().Item(vb::Variant(*sModuleName)).CodeModule();
    } else {
      const host::CodePane pane = vbe.ActiveCodePane();
      if (pane.isNothing()) return window.Feedback("No active code window.");
      oModule = pane.CodeModule();
    }
    host::VBComponent oComponent = vbe.ActiveVBProject().VBComponents().Item(vb::Variant(oModule.Name()));
    ModuleRun(window, std::move(oModule), std::move(oComponent), bSkipHeader, bSkipFooter).run();
  });
}

}  // namespace quendrilax
