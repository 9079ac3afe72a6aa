#pragma once

#include "platform/file_ops.h"

#include <cstdint>
#include <string>
#include <vector>

// Records, through the platform layer, what every pass of an overwrite wrote: one image of the
// file per flush, plus the number of bytes written before each flush.
class PassRecorder final : public platform::OverwriteObserver
{
public:
    explicit PassRecorder(std::size_t fileLength) : m_length(fileLength)
    {
        platform::setOverwriteObserver(this);
        m_current.assign(m_length, 0);
    }
    ~PassRecorder() override { platform::setOverwriteObserver(nullptr); }
    PassRecorder(const PassRecorder&) = delete;
    PassRecorder& operator=(const PassRecorder&) = delete;

    void written(const std::string&, std::int64_t offset, const void* data,
                 std::size_t size) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            const auto at = static_cast<std::size_t>(offset) + i;
            if (at < m_current.size())
                m_current[at] = bytes[i];
        }
        m_bytesSinceFlush += size;
    }

    void flushed(const std::string&) override
    {
        passes.push_back(m_current);
        bytesPerPass.push_back(m_bytesSinceFlush);
        m_bytesSinceFlush = 0;
    }

    std::size_t unflushedBytes() const { return m_bytesSinceFlush; }

    // The value written at 1-based position p in 1-based pass k.
    std::uint8_t at(std::size_t p, std::size_t k) const { return passes.at(k - 1).at(p - 1); }

    std::vector<std::vector<std::uint8_t>> passes;
    std::vector<std::uint64_t> bytesPerPass;

private:
    std::size_t m_length;
    std::vector<std::uint8_t> m_current;
    std::uint64_t m_bytesSinceFlush = 0;
};
