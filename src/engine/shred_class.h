#pragma once

// ShredClass overwrites one named file in place with the passes of one erase method and reports
// its progress to a listener. One instance serves one file: set the properties, call ShredFile
// once, read IsSuccessFull.

#include "engine/pattern_random.h"
#include "engine/progress_meter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class OverwriteHandle;
}

namespace engine {

// The engine's events, raised synchronously from inside ShredFile.
class ShredClassEvents
{
public:
    virtual ~ShredClassEvents() = default;
    // Always 100; raised at the start of every method routine.
    virtual void ProgressBarMax(std::int32_t& Max) = 0;
    // The percentage of the file's work done, 0 to 100, raised only when it grows.
    virtual void ProgressBarValue(std::int32_t& Value) = 0;
    // Raised only after a routine completed.
    virtual void ProgressFinished(std::string& FileName) = 0;
    // A pass over the file begins: pass counts from 1 to passes. For a long file the only sign of
    // where the overwrite stands besides the percentage.
    virtual void PassStarted(std::int32_t pass, std::int32_t passes)
    {
        static_cast<void>(pass);
        static_cast<void>(passes);
    }
};

class ShredClass
{
public:
    explicit ShredClass(ShredClassEvents* events = nullptr);

    const std::string& FileName() const { return m_fileName; }
    void setFileName(std::string fileName) { m_fileName = std::move(fileName); }
    bool RealMode() const { return m_realMode; }
    void setRealMode(bool realMode) { m_realMode = realMode; }
    std::int32_t RandomTimes() const { return m_randomTimes; }
    void setRandomTimes(std::int32_t randomTimes) { m_randomTimes = randomTimes; }
    const std::string& RandomKey() const { return m_randomKey; }
    void setRandomKey(std::string randomKey) { m_randomKey = std::move(randomKey); }
    bool IsSuccessFull() const { return m_isSuccessFull; }
    // A file opened already (through its checked folder) for ShredFile to work on instead of
    // opening FileName itself. Not owned; must outlive ShredFile.
    void setTarget(platform::OverwriteHandle* target) { m_target = target; }

    // Runs the routine of a method code (0 to 4). Any other code runs nothing and leaves
    // IsSuccessFull false.
    void ShredFile(std::int32_t& Method);

    // The custom method: RandomTimes passes of the first byte of RandomKey. An empty RandomKey
    // fails before the file is touched; zero or fewer passes walk the file without writing.
    void RANDOMSHRED();

    // Bytes written per block write; the buffer is allocated once per file.
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

private:
    void QUICKSHRED();
    void DODSHRED();
    void NATOSHRED();
    void GUTMANSHRED();
    std::uint8_t RandomPatternValue();

    // What one pass writes: one value everywhere, the Gutman counter sequence, or fresh random
    // values at every position.
    struct Pass
    {
        enum class Kind
        {
            Constant,
            GutmanCounter,
            FreshRandom,
        };
        Kind kind = Kind::Constant;
        std::uint8_t value = 0;
        // GutmanCounter only: position 1 takes a fresh random value instead of the counter.
        bool randomFirstByte = false;
    };

    // The common road of every routine: events, open, the passes one after the other over the
    // whole file with a flush after each, close. Sets IsSuccessFull.
    void overwrite(const std::vector<Pass>& passes);
    bool writePass(platform::OverwriteHandle& file, const Pass& pass, ProgressMeter& meter,
                   std::uint64_t& done);
    void preparePass(const Pass& pass);
    const std::uint8_t* fillPattern(const Pass& pass, std::uint64_t offset, std::size_t size);
    void walkWithoutWriting(std::int64_t length, ProgressMeter& meter, std::uint64_t& done);

    void raiseMax();
    void raiseValue(std::int32_t value);
    void raisePass(std::uint64_t index, std::uint64_t count);

    ShredClassEvents* m_events;
    std::string m_fileName;
    bool m_realMode = true;
    std::int32_t m_randomTimes = 0;
    std::string m_randomKey;
    bool m_isSuccessFull = false;
    platform::OverwriteHandle* m_target = nullptr;
    // Seeded once for the file; every random pattern value of the file comes from it.
    PatternRandom m_random;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace engine
