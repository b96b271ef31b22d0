#pragma once
// Opening a user's file for reading, shared by the file, stream and zip
// readers. Private to the framework.

#include "framework/System.h"

namespace files {

// Opens fileName with the access of flags (O_RDONLY, O_WRONLY or O_RDWR)
// when a regular file stands there, also behind a link. A pipe would block
// the open (and the program) until a writer came, a device would answer
// without end: both are refused before they are opened for blocking use, as
// is a folder. Answers the descriptor (close-on-exec, blocking), or -1 with
// reason set to the text that says why.
int OpenRegularFile(const String& fileName, int flags, String& reason);

// "1 GiB", "16 MiB" or "1000 bytes": a size limit as messages give it.
String SizeText(Int64 bytes);

}  // namespace files
