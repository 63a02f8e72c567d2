#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The loaders read files by path: each input becomes an in-memory file with a path of its own,
// gone when this object is.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_fd(memfd_create("fuzz-input", 0))
    {
        for (std::size_t written = 0; m_fd >= 0 && written < size;) {
            const ssize_t result = write(m_fd, data + written, size - written);
            if (result <= 0)
                break;
            written += static_cast<std::size_t>(result);
        }
    }
    ~FuzzInput()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FuzzInput(const FuzzInput&) = delete;
    FuzzInput& operator=(const FuzzInput&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};
