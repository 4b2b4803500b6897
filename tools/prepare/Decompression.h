// The second stage of reading an input: its bytes decompressed, member by member where it is a
// container. Plain bytes pass through untouched; a compressed stream or an archive (tar, zip,
// each member gzip-, bzip2-, xz- or zstd-compressed or not) is read by libarchive some blocks
// ahead, on a thread of its own: on two cores a compressed log then costs little more than
// decompressing it. Nothing is extracted to disk.
//
// An archive's documentation (a README, a licence) is passed over and named in skipped(); every
// other member is handed on as a log of its own, in the archive's order, which must be the
// order of the members' names (refused otherwise, naming both).
#pragma once

#include "ArchiveStream.h"
#include "GzipStream.h"
#include "InputFile.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Decompression {
public:
    Decompression() = default;
    ~Decompression();
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    // Looks at the first bytes of `file` and positions at the first member. False with error()
    // set when they cannot be read, or an archive holds no log.
    bool open(InputFile& file);

    // Up to `size` bytes of the current member, 0 only at its end, -1 on a failure.
    std::ptrdiff_t read(char* into, std::size_t size);

    // Moves to the next member once the current one is read; false when there is none left (or on
    // a failure: error() then says why).
    bool nextMember();
    bool isArchive() const { return archive; }
    const std::string& memberName() const { return member; }
    std::vector<std::string> skipped() const;  // documentation members passed over, so far
    const std::string& error() const { return errorText; }

private:
    struct Block {
        std::vector<char> bytes;
        bool startsMember = false;
        std::string name;
    };
    struct Peeked;
    // The layers a stream's bytes pass through, the top one last.
    struct Layers {
        std::vector<std::unique_ptr<Peeked>> peeked;
        std::vector<std::unique_ptr<GzipStream>> gzip;
        std::unique_ptr<ArchiveStream> archive;
        ArchiveStream::Pull top;
        ArchiveStream::Shape shape = ArchiveStream::Shape::Plain;
    };
    bool unwrap(Peeked* peeked, bool members, Layers& layers, std::string& failure);
    std::string layersError(const Layers& layers) const;
    void produce();
    bool produceMembers(Layers& outer, std::string& failure);
    bool produceMember(const std::string& name, const ArchiveStream::Pull& bytes);
    bool push(Block block);
    std::ptrdiff_t readPlain(char* into, std::size_t size);
    bool takeBlock();
    void failInThread(const std::string& message);

    InputFile* file = nullptr;
    std::vector<char> first;  // the first bytes, looked at, then passed on
    std::size_t firstPos = 0;
    bool plain = true;
    bool archive = false;
    std::string member;
    std::string errorText;

    std::thread producer;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<Block> ready;
    bool done = false;
    bool stop = false;
    std::string producerError;
    std::vector<std::string> skippedNames;
    Block current;
    std::size_t currentPos = 0;
};
