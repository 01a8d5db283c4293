#pragma once
// Calling late-bound objects from code, so that a statement reads like its VB original:
//   automation::get(oModule, "Lines", {n, 1}).toString()   // oModule.Lines(n, 1)
//   automation::let(oControl, "Caption", sCaption)         // oControl.Caption = sCaption
// A call on Nothing raises 91; on a value that is no object, 424. An error that comes back
// without a source gets this program's name, as VB gives it to errors of late-bound calls.

#include <string_view>

#include "platform/automation/object.h"

namespace automation {

vb::Variant invoke(const vb::Variant& object, std::string_view member, CallKind kind, Args& args);

// Method call whose by-reference arguments come back in args.
vb::Variant call(const vb::Variant& object, std::string_view member, Args& args);
vb::Variant call(const vb::Variant& object, std::string_view member, Args&& args = {});

// object.member args, its result dropped: object->postCall (object.h). Raises at once what call
// raises at once; the posted call's own error comes with the next flush (channel.h).
void post(const vb::Variant& object, std::string_view member, Args&& args);

// A notice: a call whose result no one needs (a window telling the display what changed). Inside
// a PostingNotices scope of this thread it is posted, outside one it is called. The scope is
// opened by whoever flushes the posted calls at its end and takes a posted call's failure
// (PostedCallFailed, channel.h) as its own error.
void notify(const vb::Variant& object, std::string_view member, Args&& args);

class PostingNotices {
 public:
  PostingNotices();
  ~PostingNotices();
  PostingNotices(const PostingNotices&) = delete;
  PostingNotices& operator=(const PostingNotices&) = delete;
};

vb::Variant get(const vb::Variant& object, std::string_view member, Args&& args = {});
void let(const vb::Variant& object, std::string_view member, vb::Variant value, Args&& args = {});
void set(const vb::Variant& object, std::string_view member, vb::Variant value, Args&& args = {});

}  // namespace automation
