#include "engine/shred_class.h"

#include "engine/erase_methods.h"
#include "platform/file_ops.h"

#include <algorithm>
#include <cstring>

namespace engine {

// Why pass by pass: writing every pass of one byte before moving to the next byte leaves all but
// the last pass in the page cache, and only the last ever reaches the medium. Each pass here runs
// over the whole file in large blocks and is flushed to the device before the next pass starts,
// so every pass reaches the disk. Each position still receives the same value for each pass as a
// byte-by-byte walk would write (the Gutman state machine is a function of position and pass),
// and progress is the share of bytes × passes done.

namespace {

constexpr std::int32_t kGutmanPasses = 35;
constexpr std::int32_t kGutmanRandomLeadPasses = 4; // position 1 draws fresh values in 1..4
constexpr std::int32_t kGutmanCounterLastPass = 31; // the counter runs through pass 31
constexpr std::uint64_t kGutmanCounterCycle = 100;  // the counter wraps at 100
static_assert(kGutmanCounterLastPass < kGutmanPasses);

} // namespace

ShredClass::ShredClass(ShredClassEvents* events) : m_events(events) {}

void ShredClass::ShredFile(std::int32_t& Method)
{
    switch (Method) {
    case 0:
        QUICKSHRED();
        break;
    case 1:
        DODSHRED();
        break;
    case 2:
        NATOSHRED();
        break;
    case 3:
        GUTMANSHRED();
        break;
    case 4:
        RANDOMSHRED();
        break;
    default:
        break;
    }
}

std::uint8_t ShredClass::RandomPatternValue()
{
    return m_random.nextValue();
}

void ShredClass::QUICKSHRED()
{
    const std::uint8_t r = RandomPatternValue();
    overwrite({Pass{Pass::Kind::Constant, r, false}});
}

void ShredClass::DODSHRED()
{
    const std::uint8_t r = RandomPatternValue();
    overwrite({Pass{Pass::Kind::Constant, 0x00, false}, Pass{Pass::Kind::Constant, 0xFF, false},
               Pass{Pass::Kind::Constant, r, false}});
}

void ShredClass::NATOSHRED()
{
    const std::uint8_t r = RandomPatternValue();
    std::vector<Pass> passes;
    for (int k = 1; k <= 6; ++k)
        passes.push_back(Pass{Pass::Kind::Constant,
                              k % 2 == 1 ? std::uint8_t{0x00} : std::uint8_t{0xFF}, false});
    passes.push_back(Pass{Pass::Kind::Constant, r, false});
    overwrite(passes);
}

// The Gutman state machine, unrolled by pass: position 1 draws four fresh values, then the
// counter (0) until pass 31; every later position p writes the counter (p - 1) mod 100 in passes
// 1 to 31; passes 32 to 35 draw fresh values at every position.
void ShredClass::GUTMANSHRED()
{
    std::vector<Pass> passes;
    for (std::int32_t k = 1; k <= kGutmanPasses; ++k) {
        if (k <= kGutmanCounterLastPass)
            passes.push_back(Pass{Pass::Kind::GutmanCounter, 0, k <= kGutmanRandomLeadPasses});
        else
            passes.push_back(Pass{Pass::Kind::FreshRandom, 0, false});
    }
    overwrite(passes);
}

void ShredClass::RANDOMSHRED()
{
    if (m_randomKey.empty()) {
        m_isSuccessFull = false;
        return;
    }
    const auto c = static_cast<std::uint8_t>(m_randomKey.front());
    std::vector<Pass> passes(static_cast<std::size_t>(std::max(m_randomTimes, 0)),
                             Pass{Pass::Kind::Constant, c, false});
    overwrite(passes);
}

void ShredClass::raiseMax()
{
    std::int32_t max = 100;
    if (m_events)
        m_events->ProgressBarMax(max);
}

void ShredClass::raisePass(std::uint64_t index, std::uint64_t count)
{
    if (m_events)
        m_events->PassStarted(static_cast<std::int32_t>(index + 1),
                              static_cast<std::int32_t>(count));
}

void ShredClass::raiseValue(std::int32_t value)
{
    if (m_events)
        m_events->ProgressBarValue(value);
}

// Contract: raises ProgressBarMax(100) and ProgressBarValue(0), opens FileName (a regular file,
// not through a link) unless a target was set, writes the passes in real mode, flushing after each,
// and walks them without writing in analyze mode. On success IsSuccessFull is true and
// ProgressFinished is raised; any failure sets IsSuccessFull false and raises nothing more. No pass
// at all (custom method with RandomTimes <= 0) walks the positions once without writing.
void ShredClass::overwrite(const std::vector<Pass>& passes)
{
    m_isSuccessFull = false;
    raiseMax();
    raiseValue(0);

    std::unique_ptr<platform::OverwriteHandle> opened;
    if (m_target == nullptr)
        opened = platform::openForOverwrite(m_fileName);
    platform::OverwriteHandle* file = m_target != nullptr ? m_target : opened.get();
    if (file == nullptr)
        return;
    const std::int64_t length = file->length();
    const auto bytes = static_cast<std::uint64_t>(length);
    const std::uint64_t passCount = passes.empty() ? 1 : passes.size();
    ProgressMeter meter(bytes * passCount);
    std::uint64_t done = 0;

    if (!m_realMode || passes.empty()) {
        for (std::uint64_t k = 0; k < passCount; ++k) {
            raisePass(k, passCount);
            walkWithoutWriting(length, meter, done);
        }
    } else if (length > 0) {
        m_buffer.resize(static_cast<std::size_t>(
            std::min<std::uint64_t>(bytes, kBlockSize + kGutmanCounterCycle)));
        for (std::size_t k = 0; k < passes.size(); ++k) {
            raisePass(k, passes.size());
            if (!writePass(*file, passes[k], meter, done))
                return;
        }
    }
    opened.reset();

    m_isSuccessFull = true;
    if (m_events) {
        std::string name = m_fileName;
        m_events->ProgressFinished(name);
    }
}

void ShredClass::walkWithoutWriting(std::int64_t length, ProgressMeter& meter, std::uint64_t& done)
{
    for (std::int64_t offset = 0; offset < length;
         offset += static_cast<std::int64_t>(kBlockSize)) {
        done += std::min<std::uint64_t>(kBlockSize, static_cast<std::uint64_t>(length - offset));
        meter.advanceTo(done, [this](std::int32_t value) { raiseValue(value); });
    }
}

// Contract: makes the pass buffer ready for fillPattern: one value everywhere for a constant
// pass; for the Gutman counter, the sequence 0, 1, ..., 99, 0, ... once, longer than a block, so
// that every block is a window into it starting at (offset mod 100). Fresh random passes need
// nothing until their blocks.
void ShredClass::preparePass(const Pass& pass)
{
    if (pass.kind == Pass::Kind::Constant)
        std::memset(m_buffer.data(), pass.value, m_buffer.size());
    if (pass.kind == Pass::Kind::GutmanCounter) {
        for (std::size_t i = 0; i < m_buffer.size(); ++i)
            m_buffer[i] = static_cast<std::uint8_t>(i % kGutmanCounterCycle);
    }
}

// Contract: the size bytes (at most kBlockSize) that the pass writes at file positions offset
// onwards, as the byte-by-byte walk would write them, except position 1's fresh values in the
// first Gutman passes (writePass writes those itself). Valid until the next call.
const std::uint8_t* ShredClass::fillPattern(const Pass& pass, std::uint64_t offset,
                                            std::size_t size)
{
    switch (pass.kind) {
    case Pass::Kind::FreshRandom:
        m_random.fill(m_buffer.data(), size);
        return m_buffer.data();
    case Pass::Kind::GutmanCounter:
        return m_buffer.data() + offset % kGutmanCounterCycle;
    case Pass::Kind::Constant:
        break;
    }
    return m_buffer.data();
}

// Writes one pass over the whole file in blocks, then flushes it to the device.
bool ShredClass::writePass(platform::OverwriteHandle& file, const Pass& pass, ProgressMeter& meter,
                           std::uint64_t& done)
{
    const std::int64_t length = file.length();
    preparePass(pass);

    for (std::int64_t offset = 0; offset < length;
         offset += static_cast<std::int64_t>(kBlockSize)) {
        const auto size = static_cast<std::size_t>(
            std::min<std::uint64_t>(kBlockSize, static_cast<std::uint64_t>(length - offset)));
        const std::uint8_t* data = fillPattern(pass, static_cast<std::uint64_t>(offset), size);

        bool ok;
        if (pass.kind == Pass::Kind::GutmanCounter && pass.randomFirstByte && offset == 0) {
            // Position 1 takes a fresh random value in the first four passes.
            const std::uint8_t first = RandomPatternValue();
            ok = file.writeAt(0, &first, 1) && (size == 1 || file.writeAt(1, data + 1, size - 1));
        } else {
            ok = file.writeAt(offset, data, size);
        }
        if (!ok)
            return false;

        done += size;
        meter.advanceTo(done, [this](std::int32_t value) { raiseValue(value); });
    }
    return file.flushData();
}

} // namespace engine
