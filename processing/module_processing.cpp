#include "processing/module_processing.h"

#include <algorithm>

#include "host/read_cache.h"
#include "platform/runtime/strings.h"
#include "processing/scanner.h"
#include "support/error_kinds.h"
#include "templates/expansion.h"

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
  for (size_t colon = declaration.find(':'); colon != std::string_view::npos; colon = declaration.find(':', colon + 1)) {
    std::string_view rest = declaration.substr(colon + 1);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (!vb::sameText(rest.substr(0, closing.size()), closing)) continue;  // closing is ASCII
    rest.remove_prefix(closing.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (rest.empty() || rest.front() == '\'') return true;
  }
  return false;
}

bool endsWithLineEnd(std::string_view text) { return text.ends_with('\r') || text.ends_with('\n'); }

// The line where the module already holds the expanded module header, 0 when it does not.
// Its lines but the last must equal module lines one after another (case ignored); the last
// one matches as Find matches a one-line header, which keeps that rule as it stands.
vb::Long findModuleHeader(const host::CodeModule& oModule, const std::string& sHeader) {
  const std::vector<std::string> lines = vb::splitCodeLines(sHeader);
  vb::Long lLine = 1;
  if (lines.size() == 1) return Find(lLine, sHeader, oModule) ? lLine : 0;

  std::vector<std::string> upperLines;
  for (size_t i = 0; i + 1 < lines.size(); ++i) upperLines.push_back(vb::UCase(lines[i]));
  const std::string lastLine = lines.back() + (endsWithLineEnd(sHeader) ? "\r\n" : "");
  const auto k = static_cast<vb::Long>(lines.size());

  for (vb::Long start = 1; start + k - 1 <= oModule.CountOfLines(); ++start) {
    vb::Long i = 0;
    while (i < k - 1 && vb::UCase(oModule.Lines(start + i, 1)) == upperLines[static_cast<size_t>(i)]) ++i;
    if (i < k - 1) continue;
    vb::Long last = start + k - 1;
    if (Find(last, lastLine, oModule, last + 1)) return start;
  }
  return 0;
}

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
    insertModuleHeader();
    while (FindUm(lLine_, oModule_, sKind_, sName_, declaration_) > 0) processProcedure();
    window_.Feedback(sModuleName_ + " Complete.  Module:" + std::to_string(iModuleHeaders_) +
                     ", Headers:" + std::to_string(iHeaders_) + ", Footers:" + std::to_string(iFooters_));
  }

 private:
  std::string expand(int templateIndex) const {
    return Substitute(window_.templates.txt(templateIndex), sName_, sKind_, oComponent_, vb::Variant(sModuleName_));
  }

  // The procedure walk starts where the header stands: declarations above it are not the
  // module's own.
  void insertModuleHeader() {
    const std::string header = expand(Templates::Module);
    lLine_ = findModuleHeader(oModule_, header);
    if (lLine_ > 0) return;
    lLine_ = 1;
    oModule_.InsertLines(1, header);
    iModuleHeaders_ = vb::add<vb::Integer>(iModuleHeaders_, 1);
  }

  // lLine_ is on the declaration; afterwards it is where the search for the next one starts.
  void processProcedure() {
    lLine_ = vb::add<vb::Long>(declaration_.lLastLine, 1);  // the first body line
    if (isSingleLineProcedure(declaration_.sText, sKind_)) return;
    insertHeader();
    insertFooter();
  }

  void insertHeader() {
    if (isComment(oModule_.Lines(lLine_, 1)) || bSkipHeader_) return;
    oModule_.InsertLines(lLine_, std::string(kMarker) + CR + expand(Templates::Header));
    iHeaders_ = vb::add<vb::Integer>(iHeaders_, 1);
  }

  // A closing line at or below the next declaration belongs to a later procedure: this one
  // then gets no footer and the walk goes on at that declaration.
  void insertFooter() {
    vb::Long lNext = lLine_;
    std::string sNextKind, sNextName;
    const vb::Long next = FindUm(lNext, oModule_, sNextKind, sNextName);
    if (!Find(lLine_, "End " + sKind_, oModule_, next) || bSkipFooter_) return;
    if (isComment(oModule_.Lines(lLine_ - 1, 1))) return;
    oModule_.InsertLines(lLine_, MyTrim(expand(Templates::Footer)) + CR + std::string(kMarker));
    iFooters_ = vb::add<vb::Integer>(iFooters_, 1);
  }

  const MainWindowParts& window_;
  const host::CodeModule oModule_;
  const host::VBComponent oComponent_;
  const std::string sModuleName_;
  const vb::Boolean bSkipHeader_;
  const vb::Boolean bSkipFooter_;

  vb::Long lLine_ = 1;
  std::string sKind_;
  std::string sName_;
  DeclarationText declaration_;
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
