// The last Windows error in errno, where the callers' messages (strerror) look for it.
#pragma once

// Sets errno from GetLastError() and returns false, so that a failed call reads
// `return Call(...) || ofFailedWithLastError();`.
bool ofFailedWithLastError();
