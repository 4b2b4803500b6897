/*
 * Translates the thread's last Windows error into errno, so it must run straight after the failed
 * call, before another API call can overwrite that error.
 */
#include "ofWindowsErrors.h"

#include <windows.h>

#include <cerrno>

bool ofFailedWithLastError() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    // A file that another process holds open or locked reads as permission denied.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        errno = EEXIST;
        break;
    case ERROR_DIR_NOT_EMPTY:
        errno = ENOTEMPTY;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_NOT_SAME_DEVICE:
        errno = EXDEV;
        break;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        errno = ENOSYS;
        break;
    // Codes without a case still set errno, so no stale value survives.
    default:
        errno = EIO;
        break;
    }
    return false;
}
