#pragma once

namespace quillane {

// Call first thing in main. Reopens a closed standard input, output or error on /dev/null, so that
// no file opened later can become descriptor 0, 1 or 2 and receive what was meant for them; the
// outputs are opened read-only and the input write-only, so that using them still fails as it
// would while closed. Makes a write past the file size limit fail (EFBIG) instead of ending the
// program. Remembers the descriptors open at start, the only ones /dev/fd/N may name as outputs.
// False when /dev/null cannot be opened.
bool PrepareOutput();

}  // namespace quillane
