// A fuzz input as a file the product can open by name, without touching the disk: an anonymous
// memory file, named through /proc/self/fd (an absolute path, so data folder resolution keeps it).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

class MemoryFile {
public:
    MemoryFile(const void* bytes, std::size_t size) {
        fd = memfd_create("fuzz-input", MFD_CLOEXEC);
        if (fd < 0) std::abort();
        const char* p = static_cast<const char*>(bytes);
        while (size > 0) {
            const ssize_t n = ::write(fd, p, size);
            if (n <= 0) std::abort();
            p += n;
            size -= std::size_t(n);
        }
    }
    ~MemoryFile() { ::close(fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string path() const { return "/proc/self/fd/" + std::to_string(fd); }

private:
    int fd;
};
