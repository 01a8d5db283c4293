#pragma once
// What a program of this platform does with the memory it frees.

#include <cstddef>
#include <thread>

namespace vb {

// Keeps freed memory for the program's next allocations, up to tens of MiB, rather than
// handing it back to the system at once. The programs move texts of megabytes through
// strings that live for one call: a module read in pieces, a message on a channel, a file
// written again. By default each of those large strings gets pages of its own from the
// system and gives them back when it dies, and every page is zeroed and faulted in again for
// the next one, which costs more than copying the text. Call it first thing in main.
void keepFreedMemory();

// Readies bytes of the calling thread's heap for its allocations to come, while it waits for
// work: their pages are put in place at once, on a thread of their own, and kept when freed
// (keepFreedMemory). The first touch of a page costs the thread that touches it a fault of
// microseconds, thousands of them for a large module. The thread stops and is joined when it
// goes, so that a program that ends soon does not wait for it.
std::jthread readyHeap(size_t bytes);

}  // namespace vb
