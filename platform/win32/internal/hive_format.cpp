/*
 * Turns a tree of registry keys into lines of text and such text back into a tree. Writing goes
 * down the tree, giving a key's path in brackets and then its values; reading keeps a pointer to
 * the key named last and puts each value line into it. Line breaks inside strings are escaped,
 * because the reader splits the text at newlines before it looks at quotes. A LineReader carries
 * the position through one line and raises errors with the file and line number.
 */
#include "platform/win32/internal/hive_format.h"

#include <optional>

#include "platform/runtime/error.h"
#include "platform/runtime/utf8.h"
#include "platform/runtime/whole_number.h"
#include "platform/win32/file_store.h"

namespace win32::registry {

namespace {

void appendQuoted(std::string& out, std::string_view s) {
  static constexpr char hex[] = "0123456789ABCDEF";
  out += '"';
  // i moves by one byte, or past a whole UTF-8 sequence. The bytes C3 A9 are copied as they stand,
  // while a lone E9 is not well-formed and becomes \xE9, which the reader turns back into that
  // byte.
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out.append(1, '\\').append(1, c);
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (size_t next = i; byte >= 0x80 && vb::nextCodePoint(s, next)) {
      out.append(s.substr(i, next - i));  // well-formed UTF-8 stays readable
      i = next;
      continue;
    } else if (byte >= 0x80 || byte < 0x20 || byte == 0x7F) {
      out.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 15]);
    } else {
      out += c;
    }
    ++i;
  }
  out += '"';
}

void appendKey(std::string& out, const Key& key, const std::string& path) {
  // A key that only holds subkeys goes without a line of its own: theirs imply it.
  const bool implied = key.values().empty() && !key.subkeys().empty();
  // The root has an empty path and no line. A key with neither values nor subkeys does get one, or
  // it would be lost.
  if (!path.empty() && !implied) out.append("[").append(path).append("]\n");
  for (const Value& value : key.values()) {
    if (value.name.empty())
      out += '@';
    else
      appendQuoted(out, value.name);
    out += '=';
    if (const auto* text = std::get_if<std::string>(&value.data))
      appendQuoted(out, *text);
    else
      out.append("dword:").append(std::to_string(std::get<uint32_t>(value.data)));
    out += '\n';
  }
  // Subkeys come after all of the key's own values, because a value line belongs to the last key
  // line above it.
  for (const Key& subkey : key.subkeys())
    appendKey(out, subkey, path.empty() ? subkey.name() : path + "\\" + subkey.name());
}

// Reads one line of a hive file; every complaint names the file and the line.
class LineReader {
 public:
  LineReader(std::string_view line, const std::filesystem::path& file, size_t number)
      : line_(line), file_(file), number_(number) {}

  [[noreturn]] void fail(std::string_view what) const { raiseDamagedFile(file_, number_, what); }

  bool atEnd() const { return at_ == line_.size(); }
  bool take(char c) {
    if (atEnd() || line_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool takeWord(std::string_view word) {
    if (line_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  std::string_view rest() {
    std::string_view r = line_.substr(at_);
    at_ = line_.size();
    return r;
  }

  // A quoted string whose opening quote has been taken.
  std::string quoted() {
    std::string s;
    for (;;) {
      if (atEnd()) fail("a quoted string has no closing quote");
      const char c = line_[at_++];
      if (c == '"') return s;
      // The cast matters where char is signed: bytes of UTF-8 text would be negative there and
      // pass for control characters.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        fail("a control character stands unescaped in a quoted string");
      if (c != '\\') {
        s += c;
        continue;
      }
      if (atEnd()) fail("a quoted string has no closing quote");
      switch (const char e = line_[at_++]) {
        case '\\':
        case '"':
          s += e;
          break;
        case 'r':
          s += '\r';
          break;
        case 'n':
          s += '\n';
          break;
        case 't':
          s += '\t';
          break;
        case 'x':
          s += static_cast<char>(hexByte());
          break;
        default:
          fail(std::string("unknown escape \\") + e);
      }
    }
  }

 private:
  int hexByte() {
    const std::string_view digits = line_.substr(at_, 2);
    // Near the end of the line substr gives fewer than two characters, so a single valid digit has
    // to be refused by its size.
    const std::optional<uint8_t> value = vb::parseWholeNumber<uint8_t>(digits, 16);
    if (!value || digits.size() != 2) fail("\\x needs two hexadecimal digits");
    at_ += 2;
    return *value;
  }

  std::string_view line_;
  const std::filesystem::path& file_;
  size_t number_;
  // Never more than line_.size(): substr throws for a start past the end.
  size_t at_ = 0;
};

Data readData(LineReader& in) {
  if (in.take('"')) {
    std::string text = in.quoted();
    if (!in.atEnd()) in.fail("text follows the value");
    return text;
  }
  if (!in.takeWord("dword:")) in.fail("a value is neither a quoted string nor dword:NUMBER");
  // rest() takes all that is left, so text after the number makes it invalid too.
  const std::optional<uint32_t> number = vb::parseWholeNumber<uint32_t>(in.rest());
  if (!number) in.fail("dword: needs a number from 0 to 4294967295");
  return *number;
}

void readValue(LineReader& in, Key& key) {
  std::string name;
  // @ leaves the name empty; a quoted empty name reads as the same value.
  if (!in.take('@')) {
    if (!in.take('"')) in.fail("a line is neither [KEY], a value nor a comment");
    name = in.quoted();
  }
  if (!in.take('=')) in.fail("a value name is not followed by =");
  if (key.value(name))
    in.fail("the value " + (name.empty() ? std::string("@") : "\"" + name + "\"") + " appears twice");
  key.setValue(name, readData(in));
}

}  // namespace

// The first line begins with ; and so is skipped by parseHive: rootName is not read back.
std::string formatHive(const Key& root, std::string_view rootName) {
  std::string out = "; registry hive ";
  out.append(rootName).append("\n");
  appendKey(out, root, "");
  return out;
}

Key parseHive(std::string_view text, const std::filesystem::path& file) {
  Key root;
  // Values above the first key line belong to the root, which is where appendKey puts them.
  Key* current = &root;
  size_t number = 0;
  for (size_t start = 0; start < text.size();) {
    // A last line without a newline ends with the text; start then becomes size() + 1 and the loop
    // stops.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank lines and comments are skipped, so that errors give the line's real
    // place in the file.
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    LineReader in(line, file, number);
    if (in.take('[')) {
      // With [ already taken, a line that ends in ] has at least two characters, so size() - 2
      // below cannot wrap.
      if (!line.ends_with(']')) in.fail("a key line does not end with ]");
      const std::string_view path = line.substr(1, line.size() - 2);
      try {
        // Each key line replaces the pointer, so one obtained before a create is not used after
        // it.
        current = &root.create(path);
      } catch (const vb::Error&) {
        in.fail("invalid key name [" + std::string(path) + "]");
      }
    } else {
      readValue(in, *current);
    }
  }
  return root;
}

}  // namespace win32::registry
