#pragma once
// One module file of a project (.bas, .cls, .frm, .ctl, .pag, .dsr) as the IDE holds it
// while it is open: the hidden header kept as its bytes, the code module's text, and what
// saving needs to give the file back exactly as it was apart from the inserted lines.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ide/files/atomic_file.h"
#include "platform/ide/files/code_page.h"
#include "platform/ide/files/file_preamble.h"
#include "platform/ide/files/module_text.h"
#include "platform/win32/file_store.h"

namespace ide {

class ModuleFile {
 public:
  // Reads the file. Raises Failure naming the file, and the line where there is one, for a
  // file that is missing, unreadable or not text, and for a Begin block without its End.
  static ModuleFile read(const std::filesystem::path& file, const CodePage& codePage);

  const std::filesystem::path& path() const { return path_; }
  const ModuleHeader& header() const { return header_; }
  const ModuleText& text() const { return text_; }

  void insertLines(size_t at, const std::vector<std::string_view>& lines);
  // The lines of text, cut at its line ends (lines are views of it), before line index at.
  void insertLines(size_t at, std::string_view text, const std::vector<std::string_view>& lines);
  void deleteLines(size_t at, size_t count);
  void replaceLine(size_t at, std::string_view line);
  // Whether the visible lines differ from those in the file: lines taken out and put back
  // as they were are no change.
  bool changed() const { return changed_ && text_.differsFromSaved(); }
  // Gives up the changes: the text is the file's again, as read or last saved.
  void discardChanges() {
    text_.revert();
    changed_ = false;
  }
  // The visible lines as they are in the file: as read, or as last saved.
  std::vector<std::string> savedLines() const { return text_.savedLines(); }

  // The number in the file that line i of the text (from 0) has, counted from 1: the hidden
  // header's lines come first.
  size_t fileLineOf(size_t i) const;

  // The file's bytes for the current text. Raises Failure naming file and line when the code
  // page cannot hold a line.
  std::string bytes() const;

  // Writes the file when the text changed. Raises Failure, leaving the file as it is, when
  // the file changed on disk since it was read or saved, or the text cannot be written.
  void save();

  // A save in the steps of a CheckedReplacement, so that the modules of a project are saved
  // together (saveProject); different modules' on several threads at once.
  class Saving;

 private:
  // The length of the pieces a file's bytes are stamped and written in.
  static constexpr size_t kPiece = size_t{64} * 1024;

  // What tells the file's bytes from others: their size and the hashes of their pieces of
  // 64 KiB, taken as the bytes come, so that the file need not be held whole to be compared.
  class Stamp {
   public:
    void add(std::string_view bytes);
    // After the last bytes.
    Stamp& done();
    bool operator==(const Stamp& other) const { return size_ == other.size_ && hash_ == other.hash_; }

   private:
    void addPiece(std::string_view piece);

    uint64_t size_ = 0;
    uint64_t hash_ = 0;
    std::string piece_;  // the bytes of a piece not yet complete
  };
  static Stamp stampOf(std::string_view bytes);
  // Raises Failure when the file's bytes are no longer those read or last saved.
  void refuseChangedOnDisk() const;

  // The bytes of the inserted lines that are more than ASCII, in order. Raises Failure naming
  // file and line when the code page cannot hold one.
  std::vector<std::string> encodeInserted() const;
  // Hands the file's bytes for the current text to put, in order, in pieces of kPiece and a
  // shorter last one; encoded: encodeInserted().
  void write(const std::vector<std::string>& encoded, const std::function<void(std::string_view)>& put) const;

  ModuleFile(std::filesystem::path path, CodePage codePage) : path_(std::move(path)), codePage_(std::move(codePage)) {}

  std::filesystem::path path_;
  CodePage codePage_;
  ModuleHeader header_;
  ModuleText text_;
  bool finalLineEnd_ = true;
  bool changed_ = false;
  Stamp onDisk_;
};

// Made for a changed module: refuses a text the code page cannot hold, then takes the file's
// lock. write checks that the file is as it was read or last saved and writes the new bytes
// beside it; the commit leaves the module saved. Each step raises Failure as save does; a save
// given up before its commit leaves the file and the module as they were.
class ModuleFile::Saving {
 public:
  explicit Saving(ModuleFile& module, const win32::ReplaceCalls& calls = win32::systemCalls());

  // With the listing of the file's folder taken before, when there is one.
  void write(const win32::FolderListing* listing = nullptr);
  void makeDurable() { replacement_.makeDurable(); }
  // write and makeDurable, the file checked while its new bytes go to the disk
  // (CheckedReplacement::writeDurably).
  void writeDurably(const win32::FolderListing* listing = nullptr);
  void commit();
  std::filesystem::path folder() const { return replacement_.folder(); }

 private:
  // Hands the module's bytes over, stamping them as they go.
  WriteBytes stampedBytes();

  ModuleFile* module_;
  std::vector<std::string> encoded_;  // encodeInserted()
  CheckedReplacement replacement_;
  Stamp written_;
};

}  // namespace ide
